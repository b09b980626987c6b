# The animation reader: a GIF measured, checked and split into frame files.
vorlenta_fuzz_target(gif_frames SOURCES ${CMAKE_CURRENT_LIST_DIR}/gif_frames_fuzz.cpp LIBS render)
