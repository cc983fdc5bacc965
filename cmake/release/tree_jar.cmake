# Packs the files under a directory that match a pattern (every file by default) into a jar
# without a manifest (the sources and Javadoc jars), with the same bytes from any checkout of the
# same commit:
#   cmake -DJAR=<jar tool> -DDIR=<directory> [-DPATTERN=<glob under it>] -DOUTPUT=<jar>
#         -DSOURCE_DIR=<source tree> -P tree_jar.cmake
# Entries carry the time of SOURCE_DATE_EPOCH, else of the last commit, in name order. The jar
# is replaced only when its bytes change.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/write_jar.cmake)

if(NOT DEFINED PATTERN)
  set(PATTERN "*")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${DIR}" "${DIR}/${PATTERN}")
list(SORT files)
set(entries)
foreach(entry IN LISTS files)
  list(APPEND entries -C "${DIR}" "${entry}")
endforeach()

riza_write_jar(OUTPUT "${OUTPUT}" SOURCE_DIR "${SOURCE_DIR}" ENTRIES ${entries})
