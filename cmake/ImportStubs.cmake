# The service libraries the shipped library binds at load time. Their names and operations come
# from our own module-definition files in cmake/imports: on Windows they give the import
# libraries; elsewhere they give link-time stubs that carry the right soname, so the library
# records libkxCat.so, libhbpiServices.so and libhbpi.so as needed and the loader binds whatever
# implementation stands first on its path. The stubs are never loaded.
function(riza_add_import_library name)
  set(def ${PROJECT_SOURCE_DIR}/cmake/imports/${name}.def)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  add_library(riza_import_${name} INTERFACE)
  if(WIN32)
    set(implib ${PROJECT_BINARY_DIR}/import-libs/lib${name}.dll.a)
    # dlltool names the import library's symbols after the path it is given: a bare file name,
    # written from inside the directory, keeps where the build lies out of the DLL.
    file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/import-libs)
    add_custom_command(OUTPUT ${implib}
      COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --dllname ${name}.dll --output-lib lib${name}.dll.a
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/import-libs
      DEPENDS ${def} VERBATIM)
    add_custom_target(riza_import_${name}_lib DEPENDS ${implib})
    add_dependencies(riza_import_${name} riza_import_${name}_lib)
    target_link_libraries(riza_import_${name} INTERFACE ${implib})
  else()
    file(STRINGS ${def} lines)
    set(body "/* Link-time stand-in for lib${name}.so; never loaded. */\n")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" symbol)
      if(symbol MATCHES "^[A-Za-z_][A-Za-z0-9_]*$" AND NOT symbol STREQUAL "EXPORTS")
        string(APPEND body "void ${symbol}(void) {}\n")
      endif()
    endforeach()
    set(stub_source ${PROJECT_BINARY_DIR}/import-stubs/${name}.c)
    file(CONFIGURE OUTPUT ${stub_source} CONTENT "${body}")
    add_library(riza_import_${name}_stub SHARED ${stub_source})
    set_target_properties(riza_import_${name}_stub PROPERTIES
      OUTPUT_NAME ${name}
      LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/import-stubs)
    target_link_libraries(riza_import_${name} INTERFACE riza_import_${name}_stub)
  endif()
endfunction()
