#pragma once

// Shared between the dialog layer's common code and its backends.
namespace Platform::Internal {

// A dialog could not be shown (no display): the program then ends with a failure status.
void noteDialogFailure();
bool dialogFailed();

}
