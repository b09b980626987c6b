# A key typed into the single-line window's memo: the GUI thread's time.
vorlenta_bench(memo SOURCES ${CMAKE_CURRENT_LIST_DIR}/memo_bench.cpp LIBS ui)
