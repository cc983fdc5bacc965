# Turns natives.list into natives.h, the rig's bindings of the natives and its table of what each
# does, after checking that the list names exactly the natives that the Java declarations do (as
# javac -h wrote them), and gives a service list to exactly the natives that return a String[],
# each list one the operation lists mark hands-out-list:
#   cmake -DLIST=<natives.list> -DHEADERS=<jni headers dir> -DOUTPUT=<natives.h> -P write_natives_header.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/jni_natives.cmake)
riza_read_jni_natives("${HEADERS}" declared decorated)

include(${CMAKE_CURRENT_LIST_DIR}/natives_list.cmake)
riza_read_natives_list("${LIST}" natives)
set(entries "${natives_ENTRIES}")  # <class>.<method>, in list order
set(classes "${natives_CLASSES}")
set(failures "${natives_FAILURES}")
set(listed)
foreach(entry IN LISTS entries)
  string(REPLACE "." "_" exported "${entry}")
  list(APPEND listed "Java_COM_quorvel_ryl_${exported}")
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

# A String[] native converts a service list, and only a String[] native does: the header's
# return type says which natives those are.
set(returns_array)
file(GLOB headers "${HEADERS}/COM_quorvel_ryl_*.h")
foreach(header IN LISTS headers)
  file(READ "${header}" text)
  string(REGEX MATCHALL "jobjectArray[ \t\r\n]+JNICALL[ \t\r\n]+Java_COM_quorvel_ryl_[A-Za-z0-9]+_[A-Za-z0-9]+"
         found "${text}")
  foreach(prototype IN LISTS found)
    string(REGEX REPLACE "^.*Java_COM_quorvel_ryl_([A-Za-z0-9]+)_([A-Za-z0-9]+)$" "\\1.\\2" native "${prototype}")
    list(APPEND returns_array "${native}")
  endforeach()
endforeach()
foreach(entry IN LISTS entries)
  if(entry IN_LIST returns_array AND NOT natives_LIST_${entry})
    list(APPEND failures "${entry} returns a String[]: say with list= which service list it converts")
  elseif(natives_LIST_${entry} AND NOT entry IN_LIST returns_array)
    list(APPEND failures "${entry} has list= but returns no String[]")
  endif()
endforeach()

# The lists a String[] native converts are the ones the library frees, which the operation lists
# mark hands-out-list (the load check's table of them is written from that mark).
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/service_operations.cmake)
set(all_operations)
set(marked)
foreach(library IN LISTS RIZA_SERVICE_LIBRARIES)
  riza_read_operations(${library} operations HANDS_OUT_LISTS hands_out)
  list(APPEND all_operations ${operations})
  list(APPEND marked ${hands_out})
endforeach()
set(converted)
foreach(entry IN LISTS entries)
  set(source "${natives_LIST_${entry}}")
  if(NOT source)
    continue()
  endif()
  list(APPEND converted "${source}")
  if(NOT source IN_LIST all_operations)
    list(APPEND failures "${entry}: list=${source} is in no operation list")
  elseif(NOT source IN_LIST marked)
    list(APPEND failures "${entry}: list=${source}, which its operation list does not mark hands-out-list")
  endif()
endforeach()
foreach(operation IN LISTS marked)
  if(NOT operation IN_LIST converted)
    list(APPEND failures "${operation} is marked hands-out-list, but no native has list=${operation}")
  endif()
endforeach()
riza_report_failures("${LIST} does not match the JNI headers in ${HEADERS} or the operation lists" failures)

set(text "// Written by the build from tests/rig/natives.list; edit the list, not this file.
//
// One binding per native, typed by the JNI header of its class, in a namespace named after the
// class (rig::natives::HBCat::cHBCatOpenEx()); the whole list as a table, with each native's
// status operations and list source; and a walk over it that hands each native's binding to a
// generic caller.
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
# Room for the most status operations of any native, and the null that ends them.
set(most_status 0)
foreach(entry IN LISTS entries)
  list(LENGTH natives_STATUS_${entry} n)
  if(n GREATER most_status)
    set(most_status ${n})
  endif()
endforeach()
math(EXPR status_slots "${most_status} + 1")
string(APPEND text "
struct Entry {
    const char* javaClass;
    const char* method;
    void* (*address)();  // the exported function, looked up anew
    // The engine operations whose failed call (a status other than 0) the native reports with
    // \"Java_COM_quorvel_ryl_<class>_<method> failed.\"; ended by a null.
    const char* statusOperations[${status_slots}];
    // A String[] native: the service operation whose list it converts, and whether it reads that
    // operation's truth value whole (else by its low byte). Null for the others.
    const char* listOperation;
    bool wholeTruth;
};

// In list order.
inline const Entry kAll[${count}] = {
")
foreach(entry IN LISTS entries)
  string(REPLACE "." ";" class_and_method "${entry}")
  list(GET class_and_method 0 class)
  list(GET class_and_method 1 method)
  set(status)
  foreach(operation IN LISTS natives_STATUS_${entry})
    string(APPEND status "\"${operation}\", ")
  endforeach()
  set(source "nullptr")
  if(natives_LIST_${entry})
    set(source "\"${natives_LIST_${entry}}\"")
  endif()
  set(whole "false")
  if(natives_TRUTH_${entry} STREQUAL "whole")
    set(whole "true")
  endif()
  string(APPEND text "    {\"${class}\", \"${method}\", [] { return reinterpret_cast<void*>(${class}::${method}()); },
     {${status}nullptr}, ${source}, ${whole}},
")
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
