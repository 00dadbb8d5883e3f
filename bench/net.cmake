# The world servers under load: HTTP requests per second and median latency
# with 64 clients (wrk against the module run by lmhost, under a display),
# and LMP push round trips with 10 acknowledging clients.
if(TARGET lmhost)
  lm_bench(lm_http_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/net/HttpBench.cpp)
  target_compile_definitions(lm_http_bench PRIVATE LM_LMHOST="$<TARGET_FILE:lmhost>")
  add_dependencies(lm_http_bench lmhost lmqfunc)
endif()
lm_bench(lm_lmp_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/net/LmpBench.cpp LIBS lm_net)
