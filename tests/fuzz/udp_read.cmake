# The UDP link's reads of datagrams from the card and from strangers on loopback.
vorlenta_fuzz_target(udp_read SOURCES ${CMAKE_CURRENT_LIST_DIR}/udp_read_fuzz.cpp LIBS link)
