list(APPEND INTEGRATION_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DamagedSetUpTest.cpp
)

# An engine plug-in whose start-up throws. The test binary is made after every list is read,
# so it is tied to the plug-in once this folder is done.
add_library(refusing_plugin MODULE ${CMAKE_CURRENT_LIST_DIR}/RefusingPlugin.cpp)
target_link_libraries(refusing_plugin PRIVATE OgreMain)
set_target_properties(refusing_plugin PROPERTIES PREFIX "" OUTPUT_NAME Plugin_Refusing)
cmake_language(DEFER CALL add_dependencies integration_tests refusing_plugin)
cmake_language(DEFER CALL target_compile_definitions integration_tests PRIVATE
  REFUSING_PLUGIN="$<TARGET_FILE:refusing_plugin>")
