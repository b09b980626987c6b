# A 1800 x 512 screen of 20 full-screen picture pages: compiled, and rendered alone.
vorlenta_bench(compile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/compile_bench.cpp
  LIBS compile render encode core)
