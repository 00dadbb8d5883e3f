# A simulation block step against the same writes and reads done as host
# commands, on one world.
lm_bench(lm_block_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/block/BlockBench.cpp LIBS lm_host trevanto kaldor)
