#pragma once

#include <cstdint>
#include <map>

namespace Ogre {
class OverlayElement;
}

namespace Solvane {

// A finger on the program window: client position divided by 640 and 480, so that a touch in
// the window lies in 0..1 like the overlays' relative metrics. Nothing clamps it.
struct TouchPoint {
    float x = 0;
    float y = 0;
};

// The fingers that are down, by touch id; filled by the window procedure.
extern std::map<std::uint32_t, TouchPoint> touchPoints;

// The smallest touch id inside the element's rectangle (edges included), or 0 for none.
int findTouchInside(Ogre::OverlayElement* element);

}
