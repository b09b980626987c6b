# The window's maintenance commands against a scripted card.
vorlenta_fuzz_target(maintenance SOURCES ${CMAKE_CURRENT_LIST_DIR}/maintenance_fuzz.cpp LIBS link)
