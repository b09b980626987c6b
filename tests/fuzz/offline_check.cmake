# The offline data checker reads whole files from disk or a card.
vorlenta_fuzz_target(offline_check
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/offline_check_fuzz.cpp
  LIBS encode)
