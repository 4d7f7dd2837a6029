list(APPEND INTEGRATION_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/StartupTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CloseRequest.cpp
)

# The close test speaks to the X server itself. The test binary is made after every list is
# read, so the library is added once this folder is done.
find_package(X11 REQUIRED)
cmake_language(DEFER CALL target_link_libraries integration_tests PRIVATE X11::X11)
