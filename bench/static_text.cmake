# The static text window over the largest text file accepted: time of one render.
vorlenta_bench(static_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/static_text_bench.cpp LIBS render)
