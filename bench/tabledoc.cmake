# Saving and opening a table document of a large grid.
vorlenta_bench(tabledoc
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tabledoc_bench.cpp
  LIBS DeZeDU)
