# The enemies' scripted plays: a ring of each kind shot down in turn.
add_executable(enemy_scenarios ${CMAKE_CURRENT_LIST_DIR}/EnemyScenarios.cpp)
target_compile_options(enemy_scenarios PRIVATE ${SOLVANE_WARNINGS})
target_link_libraries(enemy_scenarios PRIVATE scripted_play)
if(TARGET assets)
  add_dependencies(enemy_scenarios assets)
endif()
