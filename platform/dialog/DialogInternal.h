#pragma once

#include <string>

// Shared between the dialog layer's common code and its backends.
namespace Platform::Internal {

// The folder of the running executable (/proc/self/exe, links resolved), or "." when it
// cannot be read. The backends answer programFolder() from it.
std::string executableFolder();

// A dialog could not be shown (no display): the program then ends with a failure status.
void noteDialogFailure();
bool dialogFailed();

}
