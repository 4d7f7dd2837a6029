# The sound system under the sound manager (AudioSystem.h). Both backends decode MP3 with
# mpg123 through the caller's file callbacks (audio/); the real one plays through OpenAL Soft.
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)

add_library(platform_audio_common STATIC
  ${CMAKE_CURRENT_LIST_DIR}/audio/ErrorString.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio/SoundData.cpp)
target_compile_options(platform_audio_common PRIVATE ${SOLVANE_WARNINGS})
target_link_libraries(platform_audio_common PUBLIC PkgConfig::MPG123)

# The OpenAL system without the link-time choice, for tests that want the real path.
add_library(platform_audio_openal_system STATIC
  ${CMAKE_CURRENT_LIST_DIR}/openal/OpenALSystem.cpp)
target_compile_options(platform_audio_openal_system PRIVATE ${SOLVANE_WARNINGS})
target_link_libraries(platform_audio_openal_system PUBLIC platform_audio_common PkgConfig::OPENAL)

add_library(platform_audio_openal STATIC
  ${CMAKE_CURRENT_LIST_DIR}/openal/CreateSystem.cpp)
target_compile_options(platform_audio_openal PRIVATE ${SOLVANE_WARNINGS})
target_link_libraries(platform_audio_openal PUBLIC platform_audio_openal_system)

add_library(platform_audio_fake STATIC
  ${CMAKE_CURRENT_LIST_DIR}/fake/FakeAudio.cpp)
target_compile_options(platform_audio_fake PRIVATE ${SOLVANE_WARNINGS})
target_link_libraries(platform_audio_fake PUBLIC platform_audio_common)
