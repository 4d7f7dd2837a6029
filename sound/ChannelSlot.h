#pragma once

#include <OgreVector.h>

namespace Ogre {
class SceneNode;
}

// What the sound manager keeps per channel: the scene node the channel's sound follows.
class ChannelSlot {
public:
    ChannelSlot() { Clear(); }

    void Clear();

    Ogre::SceneNode* node;        // not owned; null = follows nothing
    Ogre::Vector3 prevPosition;   // the node's world position at the previous update
};
