# riza_write_jar(OUTPUT <jar> DATE <ISO time> [MANIFEST <file>] ENTRIES <jar entry arguments>...)
# Writes the jar beside OUTPUT and replaces OUTPUT only when its bytes change, so that a rebuild
# of the same commit leaves the file and its time alone. Without MANIFEST the jar has none.
function(riza_write_jar)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUT;DATE;MANIFEST" "ENTRIES")
  if(arg_MANIFEST)
    set(manifest_option --manifest "${arg_MANIFEST}")
  else()
    set(manifest_option --no-manifest)
  endif()
  set(fresh "${arg_OUTPUT}.new")
  file(REMOVE "${fresh}")
  execute_process(
    COMMAND "${JAR}" --create --file "${fresh}" ${manifest_option} --date "${arg_DATE}" ${arg_ENTRIES}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "jar failed: ${status}")
  endif()
  file(COPY_FILE "${fresh}" "${arg_OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${fresh}")
endfunction()
