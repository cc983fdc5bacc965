# Each services' header declares exactly the operations of the operation lists of the libraries
# it declares, so that a list and its header cannot drift apart unseen; and the doc comment of a
# native that calls each operation names it as called ({@code <operation>(...)}), so that
# docs/methods.md, made from those comments, says which native calls it (the doclet that makes it
# checks this):
#   cmake -DJAVADOC=<javadoc> -DDOCLET_DIR=<compiled doclet> -DSOURCES=<java> -DWORK=<scratch dir>
#         -P check_declarations.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/jni_natives.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/service_operations.cmake)

set(headers)
foreach(library IN LISTS RIZA_SERVICE_LIBRARIES)
  set(header "${RIZA_DECLARATIONS_${library}}")
  list(APPEND headers "${header}")
  riza_read_operations(${library} operations)
  list(APPEND listed_in_${header} ${operations})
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
# The doclet that renders the comments checks that they name the operations.
set(operation_lists)
foreach(library IN LISTS RIZA_SERVICE_LIBRARIES)
  list(APPEND operation_lists -operations "${RIZA_OPERATION_LIST_${library}}")
endforeach()
execute_process(
  COMMAND "${JAVADOC}" -quiet -encoding UTF-8 -doclet MethodsMarkdown -docletpath "${DOCLET_DIR}"
          -output "${WORK}/methods.md" ${operation_lists} -sourcepath "${SOURCES}" COM.quorvel.ryl
  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_VARIABLE output)
if(NOT result EQUAL 0)
  string(STRIP "${errors}${output}" errors)
  list(APPEND failures "the doclet, over the doc comments of ${SOURCES}:\n${errors}")
endif()
riza_report_failures("the services' declarations and operation lists disagree" failures)
