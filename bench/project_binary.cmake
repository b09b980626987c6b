# Reading a binary project of many programs, each with a picture window and item.
vorlenta_bench(project_binary
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/project_binary_bench.cpp
  LIBS core)
