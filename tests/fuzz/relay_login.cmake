# The relay login and the relay's answers on loopback.
vorlenta_fuzz_target(relay_login SOURCES ${CMAKE_CURRENT_LIST_DIR}/relay_login_fuzz.cpp LIBS link)
