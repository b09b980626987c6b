# Transition-effect frames on the largest screen against a plain copy of it.
vorlenta_bench(render SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_effects_bench.cpp LIBS render)
