# The developer's SRAM test against a scripted card.
vorlenta_fuzz_target(sram_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/sram_test_fuzz.cpp LIBS link)
