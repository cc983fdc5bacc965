# Prints the EXPORTS lines of cmake/riza_ra.def from the JNI headers:
#   cmake -DHEADERS=<build>/java/jni-headers -P print_def.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/jni_natives.cmake)
riza_read_jni_natives("${HEADERS}" plain decorated)
foreach(name IN LISTS decorated)
  string(REGEX REPLACE "^_" "" internal "${name}")
  message("    ${name} = ${internal}")
endforeach()
