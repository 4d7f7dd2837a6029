#pragma once

#include <OgreFrameListener.h>

namespace GameTests {

// A frame event as the scene loop passes it, `seconds` after the last one.
inline Ogre::FrameEvent frame(float seconds)
{
    Ogre::FrameEvent event;
    event.timeSinceLastEvent = seconds;
    event.timeSinceLastFrame = seconds;
    return event;
}

}
