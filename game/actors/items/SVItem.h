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

    void update(Ogre::Real step) override;

    Ogre::Real lifetime = 0;
    Ogre::ParticleSystem* baseEffect = nullptr;

protected:
    // Interface stand-in until the items are built: a named node under the root.
    void makePlaceholderNode();
};

}
