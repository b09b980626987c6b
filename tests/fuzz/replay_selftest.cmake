# The corpus replay itself: a target's broken property fails the run, whether
# the target traps or answers anything but 0 or -1.
if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND VORLENTA_LIBFUZZER))
  add_executable(fuzz_replay_selftest ${CMAKE_CURRENT_LIST_DIR}/replay_selftest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/standalone_main.cpp)
  vorlenta_fuzz_watchdog(fuzz_replay_selftest)
  foreach(case fine:0 skip:0 trap:1 answer:1)
    string(REPLACE ":" ";" parts ${case})
    list(GET parts 0 input)
    list(GET parts 1 fails)
    add_test(NAME fuzz_replay_stops_on_${input}
      COMMAND ${CMAKE_COMMAND} -DTARGET=$<TARGET_FILE:fuzz_replay_selftest> -DINPUT=${input}
        -DFAILS=${fails} -DDIR=${CMAKE_CURRENT_BINARY_DIR}/replay_selftest_${input}
        -P ${CMAKE_CURRENT_LIST_DIR}/check/replay_expect.cmake)
  endforeach()
  # An input that takes more CPU time than its bound fails the replay, naming
  # the input and the bound; with the bound off the same input passes.
  foreach(case slow_input:1:1 slow_input_unbounded:0:0)
    string(REPLACE ":" ";" parts ${case})
    list(GET parts 0 test)
    list(GET parts 1 bound)
    list(GET parts 2 fails)
    add_test(NAME fuzz_replay_stops_on_${test}
      COMMAND ${CMAKE_COMMAND} -DTARGET=$<TARGET_FILE:fuzz_replay_selftest> -DINPUT=slow
        -DFAILS=${fails} -DDIR=${CMAKE_CURRENT_BINARY_DIR}/replay_selftest_${test}
        -DUNIT_SECONDS=${bound} "-DSAYS=slow input .*/input: .* VORLENTA_FUZZ_UNIT_SECONDS"
        -P ${CMAKE_CURRENT_LIST_DIR}/check/replay_expect.cmake)
  endforeach()
endif()
