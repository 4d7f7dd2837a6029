list(APPEND GAME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/enemies/EnemyRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/enemies/SVEnemyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/enemies/EnemyKindsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/enemies/EnemyMotionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/enemies/EnemyBossTest.cpp
)
