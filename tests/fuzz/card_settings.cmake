# The card settings block as a card returns it: decoded, applied to a screen
# and encoded again.
vorlenta_fuzz_target(card_settings
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/card_settings_fuzz.cpp
  LIBS encode)
