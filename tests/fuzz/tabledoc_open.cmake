# The table document reader on bytes in memory.
vorlenta_fuzz_target(tabledoc_open
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tabledoc_open_fuzz.cpp
  LIBS DeZeDU)
