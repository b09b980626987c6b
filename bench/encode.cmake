# Plane encoding against a plain copy of the picture rows it reads.
vorlenta_bench(encode
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/encode_planes_bench.cpp
  LIBS encode)
target_include_directories(bench_encode PRIVATE ${PROJECT_SOURCE_DIR}/tests/encode)
