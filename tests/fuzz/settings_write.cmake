# 加载设置 against a scripted card.
vorlenta_fuzz_target(settings_write
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_write_fuzz.cpp
  LIBS link)
