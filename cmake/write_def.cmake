# Writes riza_ra.def, the module-definition file that says what riza_ra.dll exports, from the JNI
# headers that javac -h wrote from the Java declarations, so that the exports follow the Java
# natives by themselves:
#   cmake -DHEADERS=<jni headers dir> -DOUTPUT=<riza_ra.def> [-DPLAIN_NAMES=ON] -P write_def.cmake
# PLAIN_NAMES writes the 64-bit DLL's file: the VM looks a native up there by its plain name.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/jni_natives.cmake)
riza_read_jni_natives("${HEADERS}" plain decorated)

set(text "; The exports of riza_ra.dll: the JNI natives under their stdcall names and nothing else.
; Written by the build from the JNI headers (cmake/write_def.cmake).
;
; The VM looks a 32-bit native up by its stdcall name, _<name>@<argument bytes>. GNU ld reads a
; name here as a C name and adds the leading underscore itself when it looks for the symbol, so
; each line exports the decorated name as an alias of the compiled function. Our jni_md.h leaves
; JNIEXPORT empty for the same reason: a dllexport attribute would export a second name
; without the underscore. tests/exports checks these lines against the JNI headers and the
; DLL's export table against both.
LIBRARY riza_ra.dll
EXPORTS
")
if(PLAIN_NAMES)
  string(REPLACE "stdcall names" "plain names" text "${text}")
  foreach(name IN LISTS plain)
    string(APPEND text "    ${name}\n")
  endforeach()
else()
  foreach(name IN LISTS decorated)
    string(REGEX REPLACE "^_" "" internal "${name}")
    string(APPEND text "    ${name} = ${internal}\n")
  endforeach()
endif()
file(WRITE "${OUTPUT}" "${text}")
