#pragma once

#include "scene_objects/ApplicationObject.h"

namespace Ogre {
class ParticleSystem;
}

namespace Solvane {

// Base of every projectile, type "shot": enemies lose hit points only to objects of this type.
class SVShot : public SceneObjects::ApplicationObject {
public:
    explicit SVShot(const Ogre::String& name);
    ~SVShot() override;

    void setUp(const Ogre::String& name) override;
    void update(Ogre::Real step) override;

    Ogre::Real lifetime = 0;
    // Hit points an enemy loses per contact step.
    Ogre::Real damage = 0;
    bool hit = false;
    bool firstUpdate = true;
    Ogre::ParticleSystem* fireEffect = nullptr;
    Ogre::ParticleSystem* hitEffect = nullptr;

protected:
    // Interface stand-in until the shots are built: a named node under the root.
    void makePlaceholderNode();
};

}
