# A card's reply record as the runtime folder may hold it.
vorlenta_fuzz_target(reply_record SOURCES ${CMAKE_CURRENT_LIST_DIR}/reply_record_fuzz.cpp LIBS link)
