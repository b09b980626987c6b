# Text items of one letter a line in Latin and in complex scripts.
vorlenta_bench(complex_script SOURCES ${CMAKE_CURRENT_LIST_DIR}/complex_script_bench.cpp LIBS render)
