# The time a release is stamped with: SOURCE_DATE_EPOCH when it is set, else the time of the
# source tree's last commit, else the earliest time a zip entry can hold.
function(riza_source_date_epoch source_dir out_var)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "")
    execute_process(COMMAND git -C "${source_dir}" log -1 --format=%ct
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
      set(epoch 315532802)
    endif()
  endif()
  set(${out_var} "${epoch}" PARENT_SCOPE)
endfunction()
