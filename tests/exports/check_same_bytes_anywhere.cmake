# Builds riza_ra.dll and the doubles again in a tree on the other side of the toolchain's import
# libraries (in path order) from this build, and requires the same bytes: ld orders a DLL's
# imports by the paths of the import libraries they came from, so a build that found some in
# its own tree and some in the toolchain's differed by where the tree lay.
#   cmake -DSOURCE_DIR=<tree> -DBUILD_DIR=<this build> -DTOOLCHAIN=<toolchain file>
#         -DBUILD_TYPE=<type> -DCXX=<compiler> -DFILES=<path in the build>;... -P check_same_bytes_anywhere.cmake
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/run_or_fail.cmake)

execute_process(COMMAND ${CXX} -print-file-name=libkernel32.a OUTPUT_VARIABLE toolchain_library
  OUTPUT_STRIP_TRAILING_WHITESPACE)
# One of the usual temporary directories lies on the other side.
set(here_first FALSE)
if(BUILD_DIR STRLESS toolchain_library)
  set(here_first TRUE)
endif()
get_filename_component(leg ${BUILD_DIR} NAME)
string(SHA1 tag ${BUILD_DIR})
string(SUBSTRING ${tag} 0 8 tag)
set(other)
foreach(candidate /tmp /var/tmp)
  set(there_first FALSE)
  if(candidate STRLESS toolchain_library)
    set(there_first TRUE)
  endif()
  if(IS_DIRECTORY ${candidate} AND NOT here_first STREQUAL there_first)
    set(other ${candidate}/riza_ra-same-bytes-${leg}-${tag})
    break()
  endif()
endforeach()
if(NOT other)
  message(FATAL_ERROR "no directory lies on the other side of ${toolchain_library} from ${BUILD_DIR}")
endif()

file(REMOVE_RECURSE ${other})
riza_run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${other} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
         -DCMAKE_BUILD_TYPE=${BUILD_TYPE})
riza_run(${CMAKE_COMMAND} --build ${other} --target riza_ra riza_doubles)
set(differ)
foreach(file IN LISTS FILES)
  file(SHA256 ${BUILD_DIR}/${file} here)
  file(SHA256 ${other}/${file} there)
  if(NOT here STREQUAL there)
    list(APPEND differ ${file})
  endif()
endforeach()
if(differ)
  message(FATAL_ERROR "built in ${BUILD_DIR} and in ${other}, these differ: ${differ} (the other build is kept)")
endif()
file(REMOVE_RECURSE ${other})
message(STATUS "the same bytes built in ${BUILD_DIR} and in ${other}: ${FILES}")
