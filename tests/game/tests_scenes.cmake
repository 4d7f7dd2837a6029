list(APPEND GAME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/RulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScenesTest.cpp
)
# The scenes call the platform window and the sound manager, whose backends follow them.
if(TARGET platform_window_fake)
  list(APPEND GAME_TEST_LIBS platform_window_fake)
endif()
if(TARGET sound AND TARGET platform_audio_fake)
  list(APPEND GAME_TEST_LIBS sound platform_audio_fake)
endif()
