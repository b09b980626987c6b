vorlenta_bench(hostile_projects
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostile_projects_bench.cpp
  LIBS core)
