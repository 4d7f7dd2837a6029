list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SVApplication.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SVProgram.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SVConsoleLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Screenshot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TouchPoint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/ResourceLocations.cpp
)
