# Fields of built-in nodes read and written by name (as routes and the host
# reach them) beside plain copies of the same values.
lm_bench(lm_field_access_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/nodes/FieldAccessBench.cpp LIBS lm_nodes)
