# The operation lists of the three service libraries, and the lists of exports and imports the
# build writes from them. Usable from a script (cmake -P) as well as from the build.
#
# RIZA_SERVICE_LIBRARIES: the service libraries, by the name they are loaded by.
# RIZA_OPERATION_LIST_<library>: the file that lists that library's operations, one a line.
# RIZA_DECLARATIONS_<library>: the header that declares them.
set(RIZA_SERVICE_LIBRARIES kxCat hbpiServices hbpi)
get_filename_component(_riza_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(RIZA_OPERATION_LIST_kxCat ${_riza_root}/bridge/engine/kxCat.operations)
set(RIZA_OPERATION_LIST_hbpiServices ${_riza_root}/celllib/services/hbpiServices.operations)
set(RIZA_OPERATION_LIST_hbpi ${_riza_root}/celllib/services/hbpi.operations)
set(RIZA_DECLARATIONS_kxCat ${_riza_root}/bridge/engine/kxcat.h)
set(RIZA_DECLARATIONS_hbpiServices ${_riza_root}/celllib/services/hbpi.h)
set(RIZA_DECLARATIONS_hbpi ${_riza_root}/celllib/services/hbpi.h)
unset(_riza_root)

# riza_read_operations(<library> <var> [HANDS_OUT_LISTS <var>]): the library's operations, in the
# list's order, and those of them marked hands-out-list (their arrays become the library's, which
# frees them). Lines starting with # and blank lines are skipped; any other line is one C name,
# optionally followed by that mark.
function(riza_read_operations library var)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "HANDS_OUT_LISTS" "")
  set(list_file "${RIZA_OPERATION_LIST_${library}}")
  if(NOT list_file)
    message(FATAL_ERROR "no operation list for the service library '${library}'")
  endif()
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list_file}")
  endif()
  file(STRINGS "${list_file}" lines)
  set(operations)
  set(hands_out)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    elseif(NOT line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)([ \t]+hands-out-list)?$")
      message(FATAL_ERROR "${list_file}: not an operation name, with or without hands-out-list: '${line}'")
    endif()
    list(APPEND operations "${CMAKE_MATCH_1}")
    if(CMAKE_MATCH_2)
      list(APPEND hands_out "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${var} "${operations}" PARENT_SCOPE)
  if(arg_HANDS_OUT_LISTS)
    set(${arg_HANDS_OUT_LISTS} "${hands_out}" PARENT_SCOPE)
  endif()
endfunction()

# riza_write_service_exports(<library> <form> <output> [WITHOUT <operation>] [ALSO <name>...])
# Writes the library's operations, all of them or all but one, and the names ALSO gives (what a
# benchmark service offers besides), in one of these forms:
#   def             a module-definition file naming <library>.dll and its exports, for dlltool
#                   and for a DLL's link; the operations are plain C functions, whose names a
#                   .def gives undecorated on 32- and 64-bit Windows alike
#   version-script  a GNU ld version script that exports them and hides everything else
#   stub            C source defining each as an empty function, to link against in their place
# The file is rewritten only when its text changes.
function(riza_write_service_exports library form output)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "WITHOUT" "ALSO")
  riza_read_operations(${library} operations)
  if(arg_WITHOUT)
    if(NOT arg_WITHOUT IN_LIST operations)
      message(FATAL_ERROR "${arg_WITHOUT} is not an operation of ${library}")
    endif()
    list(REMOVE_ITEM operations ${arg_WITHOUT})
  endif()
  list(APPEND operations ${arg_ALSO})
  if(form STREQUAL "def")
    set(text "LIBRARY ${library}.dll\nEXPORTS\n")
    foreach(operation IN LISTS operations)
      string(APPEND text "    ${operation}\n")
    endforeach()
  elseif(form STREQUAL "version-script")
    set(text "{\n  global:\n")
    foreach(operation IN LISTS operations)
      string(APPEND text "    ${operation};\n")
    endforeach()
    string(APPEND text "  local: *;\n};\n")
  elseif(form STREQUAL "stub")
    set(text "/* Link-time stand-in for ${library}; never loaded. */\n")
    foreach(operation IN LISTS operations)
      string(APPEND text "void ${operation}(void) {}\n")
    endforeach()
  else()
    message(FATAL_ERROR "unknown form of service exports: ${form}")
  endif()
  file(CONFIGURE OUTPUT "${output}" CONTENT "${text}")
endfunction()
