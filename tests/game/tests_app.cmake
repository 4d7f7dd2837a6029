list(APPEND GAME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SVProgramTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TouchPointTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SVApplicationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenshotTest.cpp
)
# The application pulls in the sound manager, whose sound system comes from the backend that
# must follow it on the link line.
list(APPEND GAME_TEST_LIBS platform_window_fake)
if(TARGET sound AND TARGET platform_audio_fake)
  list(APPEND GAME_TEST_LIBS sound platform_audio_fake)
endif()
