list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/rules/ItemRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/items/ItemEnergy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/items/SVItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors/items/SVShootingStar.cpp
)
