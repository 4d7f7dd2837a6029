#pragma once

#include "scene_objects/ApplicationObject.h"

namespace Ogre {
class ParticleSystem;
}

namespace Solvane {

// Base of the pickups, type "item". Items take no part in collisions.
class SVItem : public SceneObjects::ApplicationObject {
public:
    explicit SVItem(const Ogre::String& name);
    ~SVItem() override;

    // Counts the lifetime down; the item goes once it is below 0.
    void update(Ogre::Real step) override;

    Ogre::Real lifetime = 0;
    Ogre::ParticleSystem* baseEffect = nullptr;
};

}
