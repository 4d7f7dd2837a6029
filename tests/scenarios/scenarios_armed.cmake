# The armed player's scripted plays: pickups and a missile, every weapon at a block.
add_executable(armed_scenarios ${CMAKE_CURRENT_LIST_DIR}/ArmedScenarios.cpp)
target_compile_options(armed_scenarios PRIVATE ${SOLVANE_WARNINGS})
target_link_libraries(armed_scenarios PRIVATE scripted_play)
if(TARGET assets)
  add_dependencies(armed_scenarios assets)
endif()
