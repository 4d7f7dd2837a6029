/*
 * Folds one frame's keyboard, touch and joystick readings into the game's input flags, and turns
 * the debug camera keys into a move for that frame. Neither function keeps state between frames.
 */
#include "game/rules/InputMapping.h"

namespace Solvane {
namespace rules {

SVInputState mapInput(const RawInput& raw) {
    SVInputState s;
    s.up = raw.keyUp;
    s.down = raw.keyDown;
    s.right = raw.keyRight;
    s.left = raw.keyLeft;
    s.shot = raw.keyZ;
    s.special = raw.keyX;
    s.escape = raw.keyEscape;
    s.space = raw.keySpace;

    if (raw.touchClose)
        s.escape = true;
    if (raw.touchShot)
        s.shot = true;
    if (raw.touchSpecial)
        s.special = true;

    // Axis 0 drives the vertical flags: a reading of -1500 sets up, while exactly -1000 sets
    // nothing.
    if (raw.axes.size() > 0) {
        if (raw.axes[0] < -kJoystickAxisThreshold)
            s.up = true;
        if (raw.axes[0] > kJoystickAxisThreshold)
            s.down = true;
    }
    // Axis 1 drives the horizontal flags; positive readings mean right.
    if (raw.axes.size() > 1) {
        if (raw.axes[1] > kJoystickAxisThreshold)
            s.right = true;
        if (raw.axes[1] < -kJoystickAxisThreshold)
            s.left = true;
    }
    if (raw.buttons.size() > 0 && raw.buttons[0])
        s.shot = true;
    if (raw.buttons.size() > 1 && raw.buttons[1])
        s.special = true;
    return s;
}

DebugCameraMove debugCameraMove(const DebugCameraKeys& keys, float moveScale) {
    DebugCameraMove m;
    if (keys.h)
        m.x = -moveScale;
    if (keys.k)
        m.x = moveScale;
    if (keys.u)
        m.z = -moveScale;
    if (keys.j)
        m.z = moveScale;
    if (keys.y)
        m.pitchDegrees += moveScale;
    if (keys.i)
        m.pitchDegrees -= moveScale;
    return m;
}

float debugMoveScale(float frameSeconds) {
    // At a 0.02 s frame the step is 50 × 0.02 = 1 unit.
    return frameSeconds == 0 ? 0.5f : 50 * frameSeconds;
}

}
}
