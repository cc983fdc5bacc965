# The contract with the three services, for the library and for the code that plays a service
# (stand-ins, doubles, benchmark services).
#
# riza_service_declarations: the include directories of the services' declarations alone,
# bridge/engine and celllib/services. Those folders hold nothing of the library, so an include
# of any library helper fails to compile in code that links only this.
include(${CMAKE_CURRENT_LIST_DIR}/service_operations.cmake)
get_filename_component(_riza_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
add_library(riza_service_declarations INTERFACE)
target_include_directories(riza_service_declarations INTERFACE
  ${_riza_root}/bridge/engine ${_riza_root}/celllib/services)
unset(_riza_root)

# riza_export_service_operations(<target> <library> [WITHOUT <operation>] [ALSO <name>...])
# The shared library <target> plays the service <library>: it exports exactly that library's
# operations (all but the one named by WITHOUT) and the names ALSO gives, and its link fails when
# it lacks one of them.
function(riza_export_service_operations target library)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "WITHOUT" "ALSO")
  set(options)
  if(arg_WITHOUT)
    set(options WITHOUT ${arg_WITHOUT})
  endif()
  if(arg_ALSO)
    list(APPEND options ALSO ${arg_ALSO})
  endif()
  if(WIN32)
    set(def ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
    riza_write_service_exports(${library} def ${def} ${options})
    target_link_options(${target} PRIVATE ${def})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${def})
  else()
    set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
    riza_write_service_exports(${library} version-script ${map} ${options})
    # ld leaves a listed name that nothing defines out silently; this makes it an error.
    target_link_options(${target} PRIVATE -Wl,--version-script=${map} -Wl,--no-undefined-version)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  endif()
endfunction()

# riza_add_import_library(<library>): riza_import_<library>, what the shipped library links
# against to bind the service at load time. On Windows it is the import library dlltool makes
# from the operation list; elsewhere a link-time stub that carries the right soname, so the
# library records libkxCat.so, libhbpiServices.so and libhbpi.so as needed and the loader binds
# whatever implementation stands first on its path. The stubs are never loaded.
function(riza_add_import_library library)
  add_library(riza_import_${library} INTERFACE)
  if(WIN32)
    set(def ${PROJECT_BINARY_DIR}/import-libs/${library}.def)
    riza_write_service_exports(${library} def ${def})
    set(implib ${PROJECT_BINARY_DIR}/import-libs/lib${library}.dll.a)
    # dlltool names the import library's symbols after the path it is given: bare file names,
    # used from inside the directory, keep where the build lies out of the DLL. It also leaves
    # two empty scratch files behind in TMPDIR on every run, so TMPDIR is the build's own.
    set(scratch ${PROJECT_BINARY_DIR}/import-libs/scratch)
    file(MAKE_DIRECTORY ${scratch})
    add_custom_command(OUTPUT ${implib}
      COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${scratch}
              ${CMAKE_DLLTOOL} --input-def ${library}.def --dllname ${library}.dll
              --output-lib lib${library}.dll.a
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/import-libs
      DEPENDS ${def} VERBATIM)
    add_custom_target(riza_import_${library}_lib DEPENDS ${implib})
    add_dependencies(riza_import_${library} riza_import_${library}_lib)
    target_link_libraries(riza_import_${library} INTERFACE ${implib})
  else()
    set(stub_source ${PROJECT_BINARY_DIR}/import-stubs/${library}.c)
    riza_write_service_exports(${library} stub ${stub_source})
    add_library(riza_import_${library}_stub SHARED ${stub_source})
    set_target_properties(riza_import_${library}_stub PROPERTIES
      OUTPUT_NAME ${library}
      LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/import-stubs)
    target_link_libraries(riza_import_${library} INTERFACE riza_import_${library}_stub)
  endif()
endfunction()
