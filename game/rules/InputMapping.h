#pragma once

#include "game/input/SVInputState.h"

#include <vector>

namespace Solvane {
namespace rules {

// What the devices report in one frame, before it becomes the eight flags.
struct RawInput {
    // Keyboard: arrows, Z, X, Escape, Space.
    bool keyUp = false;
    bool keyDown = false;
    bool keyRight = false;
    bool keyLeft = false;
    bool keyZ = false;
    bool keyX = false;
    bool keyEscape = false;
    bool keySpace = false;
    // Touch areas "system/close", "control/shot", "control/special".
    bool touchClose = false;
    bool touchShot = false;
    bool touchSpecial = false;
    // Joystick: absolute axis readings and buttons; empty when there is no joystick or the
    // device lacks them.
    std::vector<int> axes;
    std::vector<bool> buttons;
};

// Axis readings must pass this strictly to count as a direction.
constexpr int kJoystickAxisThreshold = 1000;

// Keys assign every flag; touch areas and the joystick only ever set flags.
SVInputState mapInput(const RawInput& raw);

// Debug camera keys of one frame: H/K move along x, U/J along z, Y/I pitch.
struct DebugCameraKeys {
    bool h = false, k = false, u = false, j = false, y = false, i = false;
};
struct DebugCameraMove {
    float x = 0;
    float z = 0;
    float pitchDegrees = 0;
};
// The later key of each pair wins for moves (K over H, J over U); Y and I cancel.
DebugCameraMove debugCameraMove(const DebugCameraKeys& keys, float moveScale);

// The debug camera step of a frame: half a unit for a frame of no time, else 50 per second.
float debugMoveScale(float frameSeconds);

}
}
