# riza_write_jar(OUTPUT <jar> SOURCE_DIR <source tree> [MANIFEST <file>] ENTRIES <jar entry arguments>...)
# Writes the jar beside OUTPUT, every entry stamped with the release time of the source tree
# (source_date.cmake), and replaces OUTPUT only when its bytes change, so that a rebuild of the
# same commit leaves the file and its time alone. Without MANIFEST the jar has none.
include(${CMAKE_CURRENT_LIST_DIR}/source_date.cmake)

function(riza_write_jar)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUT;SOURCE_DIR;MANIFEST" "ENTRIES")
  riza_source_date_epoch("${arg_SOURCE_DIR}" epoch)
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  string(TIMESTAMP date "%Y-%m-%dT%H:%M:%SZ" UTC)
  if(arg_MANIFEST)
    set(manifest_option --manifest "${arg_MANIFEST}")
  else()
    set(manifest_option --no-manifest)
  endif()
  set(fresh "${arg_OUTPUT}.new")
  file(REMOVE "${fresh}")
  execute_process(
    COMMAND "${JAR}" --create --file "${fresh}" ${manifest_option} --date "${date}" ${arg_ENTRIES}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "jar failed: ${status}")
  endif()
  file(COPY_FILE "${fresh}" "${arg_OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${fresh}")
endfunction()
