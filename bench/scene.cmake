# Opening and closing worlds of many top-level nodes.
lm_bench(lm_scene_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene/SceneBench.cpp LIBS lm_scene)
