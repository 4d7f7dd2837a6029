list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/rules/EnemyRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/enemies/EnemyBoss.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/enemies/EnemyCuber.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/enemies/EnemySnake.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/enemies/EnemySpear.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/enemies/EnemyStar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/enemies/EnemyTriangler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/enemies/SVChaser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/enemies/SVEnemy.cpp
)
