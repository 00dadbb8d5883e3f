# 100,000 eventIns through a Script node whose function sets an SFVec3f
# eventOut routed to a Transform, beside calls of the same JavaScript
# function straight from C++.
lm_bench(lm_script_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/script/ScriptBench.cpp LIBS lm_script)
