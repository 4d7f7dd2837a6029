list(APPEND INTEGRATION_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/action/ArmedScenarioTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/action/WeaponsRunTest.cpp
)
# The scripted plays are a program of their own, copied into the tree under test.
if(TARGET armed_scenarios)
  cmake_language(DEFER CALL target_compile_definitions integration_tests PRIVATE
    ARMED_SCENARIOS="$<TARGET_FILE:armed_scenarios>")
  cmake_language(DEFER CALL add_dependencies integration_tests armed_scenarios)
endif()
