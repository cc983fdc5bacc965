# Each services' header declares exactly the operations of the operation lists of the libraries
# it declares, so that a list and its header cannot drift apart unseen; and the doc comment of a
# native that calls each operation names it as called ({@code <operation>(...)}), so that
# docs/methods.md, made from those comments, says which native calls it:
#   cmake -P check_declarations.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/jni_natives.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/service_operations.cmake)

set(headers)
foreach(library IN LISTS RIZA_SERVICE_LIBRARIES)
  set(header "${RIZA_DECLARATIONS_${library}}")
  list(APPEND headers "${header}")
  riza_read_operations(${library} operations)
  list(APPEND listed_in_${header} ${operations})
  list(APPEND all_operations ${operations})
endforeach()
list(REMOVE_DUPLICATES headers)

set(failures)
foreach(header IN LISTS headers)
  file(READ "${header}" text)
  # Without comments, every name followed by an opening parenthesis is a declared function.
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*[ \t\r\n]*\\(" calls "${text}")
  set(declared)
  foreach(call IN LISTS calls)
    string(REGEX REPLACE "[ \t\r\n]*\\($" "" name "${call}")
    list(APPEND declared "${name}")
  endforeach()
  get_filename_component(header_name "${header}" NAME)
  riza_compare_names("operations declared in ${header_name} against the operation lists"
    listed_in_${header} declared failures)
endforeach()
file(GLOB java_sources "${CMAKE_CURRENT_LIST_DIR}/../../java/COM/quorvel/ryl/*.java")
set(comments "")
foreach(source IN LISTS java_sources)
  file(READ "${source}" text)
  string(APPEND comments "${text}")
endforeach()
foreach(operation IN LISTS all_operations)
  string(FIND "${comments}" "{@code ${operation}(" at)
  if(at EQUAL -1)
    list(APPEND failures "no doc comment in java/COM/quorvel/ryl says it calls {@code ${operation}(...)}")
  endif()
endforeach()
riza_report_failures("the services' declarations and operation lists disagree" failures)
