# The 查找 probe's readers of the routing and neighbour tables and resolv.conf.
vorlenta_fuzz_target(network_probe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/network_probe_fuzz.cpp
  LIBS link)
