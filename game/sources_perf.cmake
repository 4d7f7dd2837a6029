list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/rules/FramePacing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SVMipmapImageCodec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SVTextureMipmaps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SVHighQualityScripts.cpp
)
