# Card replies judged by the reply table, raw and as UDP datagrams.
vorlenta_fuzz_target(reply_table SOURCES ${CMAKE_CURRENT_LIST_DIR}/reply_table_fuzz.cpp LIBS link)
