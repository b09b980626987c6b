# The picture file readers: core, border and the border pattern import.
vorlenta_fuzz_target(picture_files
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_files_fuzz.cpp
  LIBS border)
