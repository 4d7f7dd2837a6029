#pragma once

#include <string>

// Shared between the dialog layer's common code and its backends.
namespace Platform::Internal {

// Where the backend says the program lies instead of its executable's folder, or "" for
// nowhere else: the real backend always answers "", the fake one what a test set.
std::string programFolderOverride();

// A dialog could not be shown (no display): the program then ends with a failure status.
void noteDialogFailure();
bool dialogFailed();

}
