list(APPEND GAME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/action/PlayerRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/action/ActionRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/action/BloomKernelTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/action/SVCharacterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/action/SVMyCharacterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/action/SVActionFrameListenerTest.cpp
)

# The bloom passes need the GL render system and an X display: their own binary and Root.
add_executable(action_gl_tests ${CMAKE_CURRENT_LIST_DIR}/action/BloomPassesGLTest.cpp)
target_compile_options(action_gl_tests PRIVATE ${SOLVANE_WARNINGS})
target_link_libraries(action_gl_tests PRIVATE game test_support GTest::gtest_main)
add_dependencies(action_gl_tests assets)
gtest_discover_tests(action_gl_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS x11)
list(APPEND GAME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/action/WeaponRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/action/DamageRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/action/PlayerWeaponsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/action/PlayerDamageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/action/SalvoRunTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/action/EmitterlessTemplatesTest.cpp
)
