# Makes the jar of the four Java classes and the load check (its Main-Class), with the same bytes from any checkout of the same commit:
#   cmake -DJAR=<jar tool> -DCLASSES=<class dir> -DOUTPUT=<jar> -DVERSION=<version>
#         -DSOURCE_DIR=<source tree> -P jar.cmake
# Every entry carries the time of SOURCE_DATE_EPOCH, else of the last commit, and the entries are
# listed in a fixed order. The jar is replaced only when its bytes change.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/write_jar.cmake)

file(GLOB_RECURSE classes RELATIVE "${CLASSES}" "${CLASSES}/COM/*.class" "${CLASSES}/riza/*.class")
list(SORT classes)
set(entries)
foreach(class IN LISTS classes)
  list(APPEND entries -C "${CLASSES}" "${class}")
endforeach()

get_filename_component(work "${OUTPUT}" DIRECTORY)
set(manifest "${work}/jar-manifest.txt")
# On the module path the jar is the module named after its package, the name a program passes to
# --enable-native-access (a name from the file name would change with every version).
file(WRITE "${manifest}" "Main-Class: riza.loadcheck.LoadCheck\nAutomatic-Module-Name: COM.quorvel.ryl\n"
                         "Implementation-Title: riza_ra\nImplementation-Version: ${VERSION}\n")
riza_write_jar(OUTPUT "${OUTPUT}" SOURCE_DIR "${SOURCE_DIR}" MANIFEST "${manifest}" ENTRIES ${entries})
