# Group control under any order of presses, ticks and transfer ends.
vorlenta_fuzz_target(group_control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/group_control_fuzz.cpp
  LIBS link)
