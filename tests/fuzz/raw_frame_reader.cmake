# Frames from the capture as the raw Ethernet link reads them.
vorlenta_fuzz_target(raw_frame_reader
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/raw_frame_reader_fuzz.cpp
  LIBS link)
