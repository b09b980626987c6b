vorlenta_bench(project_xml
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/project_xml_bench.cpp ${PROJECT_SOURCE_DIR}/tests/core/full_project.cpp
  LIBS core)
target_include_directories(bench_project_xml PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
