# Where README.md shows what a list holds, it shows what the list holds now: the load check's
# example lines give each service's count of operations, and the values CRT takes are the C
# runtimes' list.
#   cmake -DREADME=<README.md> -P check_readme.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/jni_natives.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/service_operations.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/windows/c_runtimes.cmake)
file(READ "${README}" text)
set(failures)

foreach(library IN LISTS RIZA_SERVICE_LIBRARIES)
  riza_read_operations(${library} operations)
  list(LENGTH operations count)
  string(REGEX MATCHALL
    "(lib${library}\\.so|${library}\\.dll): (exports all|does not export [^(\n]*\\([0-9]+ of the) [0-9]+ operations"
    shown "${text}")
  foreach(line IN LISTS shown)
    string(REGEX MATCH "([0-9]+) operations$" ignored "${line}")
    if(NOT CMAKE_MATCH_1 EQUAL count)
      list(APPEND failures "'${line}': the list of ${library} has ${count}")
    endif()
  endforeach()
endforeach()

if(NOT text MATCHES "`CRT` is one of ([^(]*)\\(")
  list(APPEND failures "no sentence '`CRT` is one of ...' names the values of make windows-dll")
else()
  string(REGEX MATCHALL "`[a-z0-9]+`" values "${CMAKE_MATCH_1}")
  list(TRANSFORM values REPLACE "`" "")
  riza_compare_names("the values of CRT against cmake/windows/c_runtimes.cmake" RIZA_WINDOWS_CRTS values failures)
endif()
riza_report_failures("${README} and the lists disagree" failures)
