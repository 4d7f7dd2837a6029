/*
 * Schedules each frame's start one period after the last, never before now.
 */
#include "game/rules/FramePacing.h"

namespace Solvane {
namespace rules {

double nextFrameStart(double due, double now, double period) {
    const double next = due + period;
    return next < now ? now : next;
}

}
}
