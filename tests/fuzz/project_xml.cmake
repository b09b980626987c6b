vorlenta_fuzz_target(project_xml SOURCES ${CMAKE_CURRENT_LIST_DIR}/project_xml_fuzz.cpp LIBS core)
