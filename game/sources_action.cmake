list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/rules/PlayerRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/WeaponRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/DamageRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/ActionRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/BloomKernel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HDRListener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/SVCharacter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/SVMyCharacter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/SVMyCharacterWeapons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/SVMyCharacterStatus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenes/SVActionFrameListener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenes/SVPauseFrameListener.cpp
)
