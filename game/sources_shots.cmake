list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/rules/ShotRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/shots/EnemyShotHoming.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/shots/EnemyShotTail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/shots/SVEnemyShot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/shots/SVShot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/shots/ShotBlaster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/shots/ShotFeather.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/shots/ShotHoming.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/shots/ShotIon.cpp
)
