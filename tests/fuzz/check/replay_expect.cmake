# Replays one input through TARGET and checks the verdict: FAILS 1 when the
# replay must fail, 0 when it must pass. UNIT_SECONDS, when given, is the
# bound on the input's CPU time; SAYS, a pattern what a failing replay
# says on its error output.
file(REMOVE_RECURSE ${DIR})
file(WRITE ${DIR}/input ${INPUT})
set(environment)
if(DEFINED UNIT_SECONDS)
  set(environment ${CMAKE_COMMAND} -E env VORLENTA_FUZZ_UNIT_SECONDS=${UNIT_SECONDS})
endif()
execute_process(COMMAND ${environment} ${TARGET} ${DIR} RESULT_VARIABLE status OUTPUT_QUIET
  ERROR_VARIABLE said)
if(FAILS AND status EQUAL 0)
  message(FATAL_ERROR "the replay of \"${INPUT}\" passed; it must fail")
elseif(NOT FAILS AND NOT status EQUAL 0)
  message(FATAL_ERROR "the replay of \"${INPUT}\" failed (${status}); it must pass")
elseif(FAILS AND DEFINED SAYS AND NOT said MATCHES "${SAYS}")
  message(FATAL_ERROR "the replay of \"${INPUT}\" failed without saying \"${SAYS}\": ${said}")
endif()
