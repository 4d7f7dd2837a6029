#pragma once

namespace Solvane {
namespace rules {

// The shortest time between the starts of two frames where the buffer swap does not wait for
// the display (a virtual X server, VSync refused): the loop never renders faster than 60 Hz.
constexpr double kMinFrameSeconds = 1.0 / 60.0;

// When the next frame may start, in seconds of one steady clock: one period after the frame
// that was due at `due`, or at once (`now`) when that moment has passed. A late frame moves the
// time line on instead of letting the following frames rush to catch up.
double nextFrameStart(double due, double now, double period = kMinFrameSeconds);

}
}
