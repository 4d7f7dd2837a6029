list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SVInputState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SVInputDevices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SVDebugText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenes/SVFrameListener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenes/SVOpeningFrameListener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenes/SVResultFrameListener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/InputMapping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/Fades.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/ResultRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/ScreenshotName.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules/Random.cpp
)
