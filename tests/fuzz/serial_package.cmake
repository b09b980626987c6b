vorlenta_fuzz_target(serial_package
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/serial_package.cpp
  LIBS link)
