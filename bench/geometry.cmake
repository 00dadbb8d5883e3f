# A 100,000-triangle IndexedFaceSet built and replayed by the OpenGL renderer
# beside a raw display list of the same triangles. It draws through the
# renderer tests' off-screen context and test viewer (so it is built with
# the tests), and needs a display: run it under xvfb-run.
if(TARGET lm_gl_testing)
  lm_bench(lm_geometry_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/geometry/FaceSetBench.cpp
    LIBS lm_gl_testing lm_viewer_testing lm_viewer_opengl lm_scene lm_parser lm_nodes lm_viewer_core lm_core
      lm_fields lm_math lm_system)
endif()
