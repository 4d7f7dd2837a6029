#pragma once

namespace Solvane {

// The eight input flags every scene and the player read. Rewritten once a frame by the
// scene listener's input poll; a few writers in between (window close, touch areas).
struct SVInputState {
    bool up = false;
    bool down = false;
    bool right = false;
    bool left = false;
    bool shot = false;
    bool special = false;
    bool escape = false;
    bool space = false;
};

extern SVInputState inputState;

// Raises escape for good (a turn to portrait during play ends the game, whatever the keys
// say next): the input poll and the scene loop keep it raised from then on.
void holdEscape();
bool escapeHeld();

// Clears every flag and the hold, as at program start. For tests that run several scenes in
// one process.
void resetInputState();

}
