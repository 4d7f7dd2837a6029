list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/rules/StageRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/StageSelectRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/FormationRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenes/SVStageSelectFrameListener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stages/FormationSpawner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stages/StageArena.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stages/StageSkies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stages/StageProcedure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stages/StageFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stages/SVStage0FrameListener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stages/SVStage1FrameListener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stages/SVStage2FrameListener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stages/SVStageBossFrameListener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stages/SVTimeAttackFrameListener.cpp
)
