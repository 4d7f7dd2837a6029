list(APPEND GAME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/perf/FramePacingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/perf/TextureMipmapsTest.cpp
)

# Drawn through the GL render system, in the binary (and on the root) of the bloom passes.
target_sources(action_gl_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/perf/MipmapsGLTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/perf/FloorGLTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/perf/SkyReleaseGLTest.cpp)
