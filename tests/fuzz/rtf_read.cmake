vorlenta_fuzz_target(rtf_read SOURCES ${CMAKE_CURRENT_LIST_DIR}/rtf_read_fuzz.cpp LIBS render)
