# The program window, its message pump, touch, display mode, message boxes and the link of
# shaders on its GL context.
# platform_window_x11 for the programs; platform_window_fake for tests.
find_package(X11 REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS GLX)
pkg_check_modules(XFT REQUIRED IMPORTED_TARGET xft)

# Both backends close their windows on the same signals.
set(window_common ${CMAKE_CURRENT_LIST_DIR}/window/ClosingSignals.cpp)

add_library(platform_window_x11 STATIC ${window_common}
  ${CMAKE_CURRENT_LIST_DIR}/x11/X11Window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11/X11DisplayMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11/X11MessageBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11/X11ShaderLink.cpp
)
target_compile_options(platform_window_x11 PRIVATE ${SOLVANE_WARNINGS})
target_link_libraries(platform_window_x11 PUBLIC
  X11::X11 X11::Xi X11::Xrandr OpenGL::GLX PkgConfig::XFT)

add_library(platform_window_fake STATIC ${window_common}
  ${CMAKE_CURRENT_LIST_DIR}/fake/FakeShaderLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fake/FakeWindow.cpp
)
target_compile_options(platform_window_fake PRIVATE ${SOLVANE_WARNINGS})
