/*
 * Holds the fingers that are down, by touch id, and finds one whose point lies inside an overlay
 * element's rectangle.
 */
#include "game/input/TouchPoint.h"

#include <OgreOverlayElement.h>

namespace Solvane {

std::map<std::uint32_t, TouchPoint> touchPoints;

int findTouchInside(Ogre::OverlayElement* element) {
    // The map runs in ascending id order, so the first match returned is the smallest id.
    for (const auto& point : touchPoints) {
        const double dx = static_cast<double>(point.second.x) - element->getLeft();
        const double dy = static_cast<double>(point.second.y) - element->getTop();
        if (dx >= 0 && dx <= element->getWidth() && dy >= 0 && dy <= element->getHeight())
            return static_cast<int>(point.first);
    }
    return 0;
}

}
