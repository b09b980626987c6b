# XML projects of the shapes that cost the reader most for their size.
vorlenta_bench(xml_shapes SOURCES ${CMAKE_CURRENT_LIST_DIR}/xml_shapes_bench.cpp LIBS core)
