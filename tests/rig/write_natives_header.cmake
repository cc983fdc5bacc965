# Turns natives.list into natives.h, the rig's bindings of the natives, after checking that the
# list names exactly the natives that the Java declarations do (as javac -h wrote them):
#   cmake -DLIST=<natives.list> -DHEADERS=<jni headers dir> -DOUTPUT=<natives.h> -P write_natives_header.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/jni_natives.cmake)
riza_read_jni_natives("${HEADERS}" declared decorated)

file(STRINGS "${LIST}" lines)
set(classes)
set(listed)
set(entries)  # <class>.<method>, in list order
set(failures)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*$" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  # Letters and digits only: an underscore would be escaped in the exported name.
  if(NOT line MATCHES "^([A-Za-z][A-Za-z0-9]*)[ \t]+([A-Za-z][A-Za-z0-9]*)$")
    list(APPEND failures "not of the form '<class> <method>': ${line}")
    continue()
  endif()
  set(class "${CMAKE_MATCH_1}")
  set(method "${CMAKE_MATCH_2}")
  if("${class}.${method}" IN_LIST entries)
    list(APPEND failures "${class}.${method} is listed twice")
    continue()
  endif()
  list(APPEND entries "${class}.${method}")
  list(APPEND listed "Java_COM_quorvel_ryl_${class}_${method}")
  if(NOT class IN_LIST classes)
    list(APPEND classes "${class}")
  endif()
endforeach()

foreach(name IN LISTS declared)
  if(NOT name IN_LIST listed)
    string(REGEX REPLACE "^Java_COM_quorvel_ryl_([^_]+)_(.+)$" "\\1.\\2" native "${name}")
    list(APPEND failures "${native} is declared native in Java but missing from the list")
  endif()
endforeach()
foreach(name IN LISTS listed)
  if(NOT name IN_LIST declared)
    string(REGEX REPLACE "^Java_COM_quorvel_ryl_([^_]+)_(.+)$" "\\1.\\2" native "${name}")
    list(APPEND failures "${native} is listed but not declared native in Java")
  endif()
endforeach()
riza_report_failures("${LIST} does not match the JNI headers in ${HEADERS}" failures)

set(text "// Written by the build from tests/rig/natives.list; edit the list, not this file.
//
// One binding per native, typed by the JNI header of its class, in a namespace named after the
// class (rig::natives::HBCat::cHBCatOpenEx()); the whole list as a table; and a walk over it that
// hands each native's binding to a generic caller.
#ifndef RIZA_RIG_NATIVES_H
#define RIZA_RIG_NATIVES_H

")
list(SORT classes)
foreach(class IN LISTS classes)
  string(APPEND text "#include \"COM_quorvel_ryl_${class}.h\"\n")
endforeach()
string(APPEND text "
#include \"rig.h\"

namespace rig::natives {
")

foreach(class IN LISTS classes)
  string(APPEND text "\nnamespace ${class} {\n\n")
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^${class}\\.(.+)$")
      set(method "${CMAKE_MATCH_1}")
      string(APPEND text "inline auto ${method}() {
    return native<decltype(&Java_COM_quorvel_ryl_${class}_${method})>(\"${class}_${method}\");
}
")
    endif()
  endforeach()
  string(APPEND text "\n}  // namespace ${class}\n")
endforeach()

list(LENGTH entries count)
string(APPEND text "
struct Entry {
    const char* javaClass;
    const char* method;
    void* (*address)();  // the exported function, looked up anew
};

// In list order.
inline const Entry kAll[${count}] = {
")
foreach(entry IN LISTS entries)
  string(REPLACE "." ";" class_and_method "${entry}")
  list(GET class_and_method 0 class)
  list(GET class_and_method 1 method)
  string(APPEND text "    {\"${class}\", \"${method}\", [] { return reinterpret_cast<void*>(${class}::${method}()); }},\n")
endforeach()
string(APPEND text "};

// Calls visit(entry, bind) for each native in list order, where bind() returns the native typed
// by its JNI header.
template <typename Visit>
void forEachNative(Visit&& visit) {
")
set(index 0)
foreach(entry IN LISTS entries)
  string(REPLACE "." "::" qualified "${entry}")
  string(APPEND text "    visit(kAll[${index}], &${qualified});\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND text "}

}  // namespace rig::natives

#endif
")

file(WRITE "${OUTPUT}" "${text}")
