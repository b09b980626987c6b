vorlenta_bench(link
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_bench.cpp
  LIBS link cardsim)
