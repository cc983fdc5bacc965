# What the Linux library shows the loader: it defines exactly the natives declared in Java; it
# needs the three service libraries by soname and leaves every service operation it calls to
# them by its plain name; from the C library it takes exactly what its own code calls; and the
# loader binds all of that when the library loads, into slots that are read-only afterwards:
#   cmake -DNM=<nm> -DREADELF=<readelf> -DLIBRARY=<libriza_ra.so> -DHEADERS=<jni headers dir>
#         [-DSANITIZED=ON] -P check_elf_tables.cmake
# SANITIZED says the library was built with the sanitizers, whose runtime it then calls too.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/jni_natives.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/service_operations.cmake)
riza_read_jni_natives("${HEADERS}" natives decorated)
set(failures)

# The lines written in bridge/diagnostics.cpp, the program path, and the copies of Java texts.
set(c_library_names fflush fprintf free getenv malloc stderr strdup)
# Weak references that the toolchain's startup files put into every shared object; the loader
# leaves them null when nothing defines them.
set(startup_weak_names _ITM_deregisterTMCloneTable _ITM_registerTMCloneTable __cxa_finalize __gmon_start__)

function(run_tool output_var)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed: ${status}")
  endif()
  string(REPLACE ";" "," output "${output}")
  string(REPLACE "\n" ";" output "${output}")
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

run_tool(defined_lines ${NM} -D --defined-only "${LIBRARY}")
set(defined)
foreach(line IN LISTS defined_lines)
  if(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] (.+)$")
    list(APPEND defined "${CMAKE_MATCH_1}")
  endif()
endforeach()
riza_compare_names("defined dynamic symbols" natives defined failures)

set(operations)
foreach(library IN LISTS RIZA_SERVICE_LIBRARIES)
  riza_read_operations(${library} library_operations)
  list(APPEND operations ${library_operations})
endforeach()

# Each undefined symbol is a service operation (unversioned: the services carry no versions), a
# C library name (versioned by the C library), a weak reference of the startup files or, in a
# sanitized build only, a name of the sanitizers' runtime, which all start with a double
# underscore.
run_tool(undefined_lines ${NM} -D --undefined-only "${LIBRARY}")
set(service_imports)
set(c_library_imports)
set(weak_references)
foreach(line IN LISTS undefined_lines)
  if(NOT line MATCHES "^ *([A-Za-z]) ([A-Za-z_.][A-Za-z0-9_.]*)(@+[A-Za-z0-9_.]+)?$")
    if(NOT line STREQUAL "")
      list(APPEND failures "unreadable line of ${NM}: ${line}")
    endif()
    continue()
  endif()
  set(kind "${CMAKE_MATCH_1}")
  set(symbol "${CMAKE_MATCH_2}")
  set(version "${CMAKE_MATCH_3}")
  if(kind MATCHES "^[wv]$")
    list(APPEND weak_references "${symbol}")
  elseif(symbol IN_LIST operations)
    list(APPEND service_imports "${symbol}")
    if(NOT version STREQUAL "")
      list(APPEND failures "the service operation ${symbol} is bound to a version (${version})")
    endif()
  elseif(SANITIZED AND symbol MATCHES "^__")
    continue()
  else()
    list(APPEND c_library_imports "${symbol}")
  endif()
endforeach()
riza_compare_names("service operations imported" operations service_imports failures)
riza_compare_names("C library names imported" c_library_names c_library_imports failures)
foreach(symbol IN LISTS weak_references)
  if(NOT symbol IN_LIST startup_weak_names)
    list(APPEND failures "unexpected weak reference ${symbol}")
  endif()
endforeach()

run_tool(dynamic_lines ${READELF} -d "${LIBRARY}")
set(needed)
set(flags "")
set(flags_1 "")
foreach(line IN LISTS dynamic_lines)
  if(line MATCHES "\\(NEEDED\\)[^[]*\\[(.+)\\]$")
    list(APPEND needed "${CMAKE_MATCH_1}")
  elseif(line MATCHES "\\((RPATH|RUNPATH)\\)")
    list(APPEND failures "the library carries an ${CMAKE_MATCH_1}, but the services must be found by the loader's own search")
  elseif(line MATCHES "\\(FLAGS\\)[ \t]+(.*)$")
    set(flags " ${CMAKE_MATCH_1} ")
  elseif(line MATCHES "\\(FLAGS_1\\)[ \t]+(Flags:)?(.*)$")
    set(flags_1 " ${CMAKE_MATCH_2} ")
  endif()
endforeach()
foreach(service libkxCat.so libhbpiServices.so libhbpi.so)
  if(NOT service IN_LIST needed)
    list(APPEND failures "DT_NEEDED lacks ${service}")
  endif()
endforeach()
# -z now writes both; without them the loader binds each operation at its first call, and a
# service library that lacks one loads all the same.
if(NOT flags MATCHES "[ \t]BIND_NOW[ \t]")
  list(APPEND failures "DT_FLAGS lacks BIND_NOW (flags:${flags}): the library is bound lazily (link with -z now)")
endif()
if(NOT flags_1 MATCHES "[ \t]NOW[ \t]")
  list(APPEND failures "DT_FLAGS_1 lacks NOW (flags:${flags_1}): the library is bound lazily (link with -z now)")
endif()

run_tool(segment_lines ${READELF} -l -W "${LIBRARY}")
set(has_relro FALSE)
foreach(line IN LISTS segment_lines)
  if(line MATCHES "^[ \t]*GNU_RELRO[ \t]")
    set(has_relro TRUE)
  endif()
endforeach()
if(NOT has_relro)
  list(APPEND failures "no GNU_RELRO segment: the bound slots stay writable (link with -z relro)")
endif()

riza_report_failures("${LIBRARY}" failures)
