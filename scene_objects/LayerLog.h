#pragma once

#include <OgreString.h>

namespace SceneObjects {

// One line in the Ogre log (stderr when no log exists yet). Refused input is reported here
// instead of reaching ODE, which would abort the process.
void logLayerMessage(const Ogre::String& message);

}
