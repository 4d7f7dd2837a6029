#pragma once

#include <string>

// A plain modal message box with an OK button. The text always goes to stderr as well.
// With SOLVANE_NO_MESSAGE_BOX=1 in the environment (tests), or when no box can be shown,
// only stderr gets it and the call returns at once. A signal that closes the program's windows
// (closeWindowsOnSignals, Window.h) ends the box as its OK does, and after one no box shows.
namespace Platform {

enum class MessageBoxIcon { None, Error };

// systemModal: the box stays above every other window until it is answered.
void showMessageBox(const std::string& caption, const std::string& text,
                    MessageBoxIcon icon, bool systemModal = false);

// The same box for a text that is on stderr already: nothing more goes to stderr.
void showMessageWindow(const std::string& caption, const std::string& text,
                       MessageBoxIcon icon, bool systemModal = false);

}
