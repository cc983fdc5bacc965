# riza_run(<command> [<arg>...]): runs a command of a script test, which fails with its output
# and status when the command does.
function(riza_run)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${output}\nfailed (${status}): ${ARGN}")
  endif()
endfunction()
