vorlenta_bench(platform SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform_bench.cpp LIBS platform)
