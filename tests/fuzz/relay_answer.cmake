# The relay server's answer to a login.
vorlenta_fuzz_target(relay_answer SOURCES ${CMAKE_CURRENT_LIST_DIR}/relay_answer_fuzz.cpp LIBS link)
