# Project files refused early: trailing bytes, a cut binary file, a crowded XML element.
vorlenta_bench(refused_projects
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/refused_projects_bench.cpp
  LIBS core)
