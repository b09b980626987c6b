# The single-line window's strip at growing lengths: time and peak memory.
vorlenta_bench(single_line SOURCES ${CMAKE_CURRENT_LIST_DIR}/single_line_bench.cpp LIBS render)
