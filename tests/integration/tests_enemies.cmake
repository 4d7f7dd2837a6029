list(APPEND INTEGRATION_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/enemies/EnemyScenarioTest.cpp
)
# The enemies' scripted plays are a program of their own, copied into the tree under test.
if(TARGET enemy_scenarios)
  cmake_language(DEFER CALL target_compile_definitions integration_tests PRIVATE
    ENEMY_SCENARIOS="$<TARGET_FILE:enemy_scenarios>")
  cmake_language(DEFER CALL add_dependencies integration_tests enemy_scenarios)
endif()
