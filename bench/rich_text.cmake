vorlenta_bench(rich_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/rich_text_bench.cpp LIBS render)
