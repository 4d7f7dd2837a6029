list(APPEND GAME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/action/PlayerRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/action/ActionRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/action/BloomKernelTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/action/SVCharacterTest.cpp
)
