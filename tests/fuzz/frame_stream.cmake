# The synchronous stream and the frame link against a scripted card.
vorlenta_fuzz_target(frame_stream SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_stream_fuzz.cpp LIBS link)
