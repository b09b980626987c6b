# The exchanges with a card over the in-memory link, the card's answers taken
# from the input.
vorlenta_fuzz_target(card_exchanges
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/card_exchanges_fuzz.cpp
  LIBS link)
