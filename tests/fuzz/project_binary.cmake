# The binary project reader: parse, extract into a temporary folder, install.
vorlenta_fuzz_target(project_binary
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/project_binary_fuzz.cpp
  LIBS core)
