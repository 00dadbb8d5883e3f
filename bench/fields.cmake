# Field value text and binary forms against plain to_chars / from_chars loops.
lm_bench(lm_fields_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/fields/FieldsBench.cpp LIBS lm_fields lm_core)
