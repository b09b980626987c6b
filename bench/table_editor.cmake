# The table editor's size boxes and close on a large table: the GUI thread's
# time.
vorlenta_bench(table_editor SOURCES ${CMAKE_CURRENT_LIST_DIR}/table_editor_bench.cpp LIBS ui)
