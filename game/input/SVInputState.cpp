/*
 * Defines the shared input flags and a file-private escape hold; holdEscape raises both, and
 * resetInputState clears both.
 */
#include "game/input/SVInputState.h"

namespace Solvane {

SVInputState inputState;

namespace {

bool escapeIsHeld = false;

}

void holdEscape() {
    escapeIsHeld = true;
    inputState.escape = true;
}

bool escapeHeld() { return escapeIsHeld; }

void resetInputState() {
    inputState = SVInputState();
    escapeIsHeld = false;
}

}
