# The table renderer over tables of 500 and 1000 rows, to show the page walk
# stays linear.
vorlenta_bench(table_render
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/table_render_bench.cpp
  LIBS render)
