# Reading a picture file: the cost of a JPEG by the number of its comment segments.
vorlenta_bench(picture_read SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_read_bench.cpp LIBS core)
