# Runs "probe tabledoc roundtrip" and checks that the file written is the one read.
execute_process(COMMAND ${PROBE} tabledoc roundtrip ${SEED} ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "roundtrip exited with ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SEED} ${OUT} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "the document saved again differs from the one read")
endif()
