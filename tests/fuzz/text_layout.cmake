# Any UTF-16 text laid out and drawn by every renderer that takes text.
vorlenta_fuzz_target(text_layout
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_layout_fuzz.cpp
  LIBS render border)
