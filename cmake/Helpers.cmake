# The bounds CTest sets on a test process: one case, and a whole test
# executable. Each process is told its own (VORLENTA_TEST_SECONDS), so that a
# wait of the test lasts as long as the bound allows and gives up in time to
# say what it waited for (tests/support/event_loop_wait.h).
set(VORLENTA_CASE_SECONDS 600)
set(VORLENTA_WHOLE_TEST_SECONDS 900)

# vorlenta_test(<subsystem> SOURCES ... LIBS ...)
# One GoogleTest executable per subsystem; every case becomes a CTest test that
# runs with the offscreen Qt platform, so no display is needed, and the whole
# executable runs once more as one test (whole_test_<subsystem>).
function(vorlenta_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(test_${name} ${T_SOURCES})
  if(VORLENTA_SANITIZE)
    target_sources(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/lsan_suppressions.cpp)
  endif()
  target_link_libraries(test_${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    VORLENTA_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      ENVIRONMENT_MODIFICATION "VORLENTA_TEST_SECONDS=set:${VORLENTA_CASE_SECONDS}"
      TIMEOUT ${VORLENTA_CASE_SECONDS})
  # The same cases once more, all in one process, in their order in the
  # executable: a case that leaves process-wide state behind (a setting, a
  # hook, a store entry, a file beside the program) makes a later case fail
  # here although each passes alone. No case takes a RESOURCE_LOCK, so neither
  # does this test.
  add_test(NAME whole_test_${name} COMMAND test_${name})
  set_tests_properties(whole_test_${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VORLENTA_TEST_SECONDS=${VORLENTA_WHOLE_TEST_SECONDS}"
    TIMEOUT ${VORLENTA_WHOLE_TEST_SECONDS})
endfunction()

# vorlenta_fuzz_target(<name> SOURCES ... LIBS ...)
# The target file defines LLVMFuzzerTestOneInput. With g++ it links a standalone
# main that replays every file of tests/fuzz/corpus/<name>/, and CTest runs that.
# With VORLENTA_LIBFUZZER (clang) it is a libFuzzer program; CTest then replays
# the same corpus once (-runs=0) instead of fuzzing on.
function(vorlenta_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND VORLENTA_LIBFUZZER)
    add_executable(fuzz_${name} ${F_SOURCES})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(fuzz_${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fuzz/standalone_main.cpp)
  endif()
  # The same leak suppressions as the unit tests: the libraries' own
  # process-long allocations (fontconfig) are no leak of the target's.
  if(VORLENTA_SANITIZE)
    target_sources(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/lsan_suppressions.cpp)
  endif()
  target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
  vorlenta_fuzz_watchdog(fuzz_${name})
  set(replay_only)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND VORLENTA_LIBFUZZER)
    set(replay_only -runs=0)
  endif()
  # The replay runs with a temporary folder of its own that must be empty
  # again when the target has ended.
  add_test(NAME fuzz_corpus_${name}
    COMMAND sh ${PROJECT_SOURCE_DIR}/tests/fuzz/check/leaves_nothing.sh
      ${CMAKE_CURRENT_BINARY_DIR}/tmp_${name}
      $<TARGET_FILE:fuzz_${name}> ${replay_only} ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
  # 77: the target cannot run here (a socket target where loopback is down).
  set_tests_properties(fuzz_corpus_${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600 SKIP_RETURN_CODE 77)
endfunction()

# vorlenta_fuzz_watchdog(<target>): bounds the CPU time of each input of a fuzz
# target (tests/fuzz/unit_watchdog.h). Under libFuzzer the bound is what a
# fuzzing run should flag; the plain corpus replay runs in every build, the
# sanitizer's Debug build among them, so its bound only catches a runaway.
function(vorlenta_fuzz_watchdog target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz/unit_watchdog.cpp)
  target_link_options(${target} PRIVATE -Wl,--wrap=LLVMFuzzerTestOneInput)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND VORLENTA_LIBFUZZER)
    target_compile_definitions(${target} PRIVATE VORLENTA_FUZZ_UNIT_SECONDS_DEFAULT=25)
    # Not counted as coverage: its thread runs beside every input, as often as
    # the input is long, and would pass a slower input off as a new path.
    set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/fuzz/unit_watchdog.cpp PROPERTIES
      COMPILE_OPTIONS "-fno-sanitize=fuzzer;-fno-sanitize=fuzzer-no-link")
  else()
    target_compile_definitions(${target} PRIVATE VORLENTA_FUZZ_UNIT_SECONDS_DEFAULT=120)
  endif()
endfunction()

# vorlenta_bench(<name> SOURCES ... LIBS ...): a Google Benchmark program, built
# by the test command but not run by it.
function(vorlenta_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${B_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
