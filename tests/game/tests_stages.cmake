list(APPEND GAME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/stages/StageRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stages/StageArenaTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stages/StageProcedureTest.cpp
)
list(APPEND GAME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/stages/FireStageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stages/StageSelectSceneTest.cpp
)
list(APPEND GAME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/stages/FormationTest.cpp
)
