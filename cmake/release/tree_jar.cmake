# Packs the files under one or more directories that match a pattern (every file by default)
# into a jar without a manifest (the sources and Javadoc jars), with the same bytes from any
# checkout of the same commit:
#   cmake -DJAR=<jar tool> -DDIR=<directory>[|<directory>...] [-DPATTERN=<glob under each>]
#         -DOUTPUT=<jar> -DSOURCE_DIR=<source tree> -P tree_jar.cmake
# Entries carry the time of SOURCE_DATE_EPOCH, else of the last commit, in name order. The jar
# is replaced only when its bytes change.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/write_jar.cmake)

if(NOT DEFINED PATTERN)
  set(PATTERN "*")
endif()
string(REPLACE "|" ";" dirs "${DIR}")
set(entries)
foreach(dir IN LISTS dirs)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${dir}" "${dir}/${PATTERN}")
  list(SORT files)
  foreach(entry IN LISTS files)
    list(APPEND entries -C "${dir}" "${entry}")
  endforeach()
endforeach()

riza_write_jar(OUTPUT "${OUTPUT}" SOURCE_DIR "${SOURCE_DIR}" ENTRIES ${entries})
