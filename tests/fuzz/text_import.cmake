# The single-line text import: a text file into the memo, a project's stream,
# an unattended override file.
vorlenta_fuzz_target(text_import SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_import_fuzz.cpp LIBS compile)
