# The newest 64-bit JDK on the machine beyond 17, which the JVM suites and the demo run on beside
# JDK 17: RIZA_NEWEST_JAVA names its java (empty when there is none), RIZA_NEWEST_JAVA_FEATURE its
# feature version. Found once, by asking each java under RIZA_JVM_DIR what it is; set
# RIZA_NEWEST_JAVA to choose another, or to the empty string to run on JDK 17 alone.
#
# Only the shipping host build runs it (RIZA_NEWEST_JAVA_RUNS): a 32-bit library does not load into
# a 64-bit VM, and a build with the sanitizers is not what ships.
# riza_newest_jdk_is_clean(<test>...): those runs on the newest JDK fail on any line that starts
# with "WARNING:", such as the JVM's own about native access, whatever their exit status.
function(riza_newest_jdk_is_clean)
  set_property(TEST ${ARGN} APPEND PROPERTY FAIL_REGULAR_EXPRESSION "(^|\n)WARNING: ")
endfunction()

# riza_newest_jdk_twin(<test> <out-var>): the name of a test's run on the newest JDK, empty when
# this build has none.
function(riza_newest_jdk_twin test out)
  if(RIZA_NEWEST_JAVA_FEATURE)
    set(${out} "${test}@jdk${RIZA_NEWEST_JAVA_FEATURE}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# riza_java_feature(<java> <feature-out> <bits-out>): the feature version (8, 17, 25) and the data
# model (32 or 64) of a java, both empty when it does not run.
function(riza_java_feature java feature_out bits_out)
  execute_process(COMMAND "${java}" -XshowSettings:properties -version
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status TIMEOUT 60)
  set(feature "")
  set(bits "")
  if(status EQUAL 0)
    # 1.8.0_<update> for Java 8, <feature>.<interim>... from 9 on.
    if(output MATCHES "\n *java\\.version = (1\\.)?([0-9]+)")
      set(feature ${CMAKE_MATCH_2})
    endif()
    if(output MATCHES "sun\\.arch\\.data\\.model = ([0-9]+)")
      set(bits ${CMAKE_MATCH_1})
    endif()
  endif()
  set(${feature_out} "${feature}" PARENT_SCOPE)
  set(${bits_out} "${bits}" PARENT_SCOPE)
endfunction()

set(RIZA_NEWEST_JAVA_FEATURE "")
set(RIZA_NEWEST_JAVA_RUNS OFF)
if(WIN32 OR NOT CMAKE_SIZEOF_VOID_P EQUAL 8 OR RIZA_SANITIZE)
  return()
endif()
set(RIZA_NEWEST_JAVA_RUNS ON)

set(RIZA_JVM_DIR /usr/lib/jvm CACHE PATH "Where the JDKs are looked for, one directory each")
if(NOT DEFINED CACHE{RIZA_NEWEST_JAVA})
  set(newest "")
  set(newest_feature 17)
  file(GLOB candidates LIST_DIRECTORIES false "${RIZA_JVM_DIR}/*/bin/java")
  # The same JDK often appears under several names (links); each is asked once.
  set(seen)
  foreach(candidate IN LISTS candidates)
    file(REAL_PATH "${candidate}" real)
    if(real IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${real}")
    riza_java_feature("${real}" feature bits)
    if(bits STREQUAL "64" AND feature GREATER newest_feature)
      set(newest "${real}")
      set(newest_feature ${feature})
    endif()
  endforeach()
  set(RIZA_NEWEST_JAVA "${newest}" CACHE FILEPATH
    "The java of the newest 64-bit JDK beyond 17, which the JVM suites also run on (empty: none)")
endif()

set(RIZA_NEWEST_JAVA_FEATURE "")
if(RIZA_NEWEST_JAVA)
  riza_java_feature("${RIZA_NEWEST_JAVA}" RIZA_NEWEST_JAVA_FEATURE bits)
  if(NOT bits STREQUAL "64" OR NOT RIZA_NEWEST_JAVA_FEATURE GREATER 17)
    message(FATAL_ERROR "RIZA_NEWEST_JAVA=${RIZA_NEWEST_JAVA} is not a 64-bit java newer than 17 "
                        "(feature '${RIZA_NEWEST_JAVA_FEATURE}', ${bits}-bit)")
  endif()
endif()
