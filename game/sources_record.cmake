list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SVGameData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/SaveFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/TerminalText.cpp
)
