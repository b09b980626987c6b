# Plane encoding against a plain copy of the picture rows it reads.
vorlenta_bench(encode
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/encode_planes_bench.cpp
          ${PROJECT_SOURCE_DIR}/tests/encode/plane_encoder_portable.cpp
  LIBS encode)
target_include_directories(bench_encode PRIVATE ${PROJECT_SOURCE_DIR}/tests/encode)
set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/encode/plane_encoder_portable.cpp
  TARGET_DIRECTORY bench_encode PROPERTIES COMPILE_OPTIONS "-O3;-Wno-psabi")
