# Replays one input through TARGET and checks the verdict: FAILS 1 when the
# replay must fail, 0 when it must pass.
file(REMOVE_RECURSE ${DIR})
file(WRITE ${DIR}/input ${INPUT})
execute_process(COMMAND ${TARGET} ${DIR} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(FAILS AND status EQUAL 0)
  message(FATAL_ERROR "the replay of \"${INPUT}\" passed; it must fail")
elseif(NOT FAILS AND NOT status EQUAL 0)
  message(FATAL_ERROR "the replay of \"${INPUT}\" failed (${status}); it must pass")
endif()
