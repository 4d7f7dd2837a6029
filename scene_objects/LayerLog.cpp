/*
 * Sends a message to the Ogre log if its manager exists, and to standard error otherwise.
 */
#include "scene_objects/LayerLog.h"

#include <OgreLogManager.h>

#include <iostream>

namespace SceneObjects {

void logLayerMessage(const Ogre::String& message) {
    if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr())
        log->logMessage(message);
    else
        std::cerr << message << std::endl;
}

}
