# The readers of vorlenta.ini (settings and the raw [tools] values) and of
# led_config.ini (the last project).
vorlenta_fuzz_target(settings_files
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_files_fuzz.cpp
  LIBS core)
