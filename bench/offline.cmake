# Every effect serialiser on a full-width page into the memory sink.
vorlenta_bench(offline
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/offline_serialize_bench.cpp
  LIBS encode core)
