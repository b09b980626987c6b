# A text of one letter a line, each line in a size of its own: time and peak memory by script.
vorlenta_bench(text_formats SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_formats_bench.cpp LIBS render)
