# The dialog layer: an application object, modal dialogs with picture buttons and a web
# view, message boxes, and the shell's start of a program. GTK 3 and WebKitGTK for programs;
# the fake backend plays scripted events for tests. Both start programs for real.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(WEBKIT2GTK REQUIRED IMPORTED_TARGET webkit2gtk-4.1)

set(dialog_common
  ${CMAKE_CURRENT_LIST_DIR}/dialog/DialogCommon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog/Shell.cpp)

add_library(platform_dialog_gtk STATIC ${dialog_common} ${CMAKE_CURRENT_LIST_DIR}/gtk/GtkDialog.cpp)
target_compile_options(platform_dialog_gtk PRIVATE ${SOLVANE_WARNINGS})
target_link_libraries(platform_dialog_gtk PUBLIC PkgConfig::GTK3 PkgConfig::WEBKIT2GTK)

add_library(platform_dialog_fake STATIC ${dialog_common} ${CMAKE_CURRENT_LIST_DIR}/fake/FakeDialog.cpp)
target_compile_options(platform_dialog_fake PRIVATE ${SOLVANE_WARNINGS})
