#pragma once

#include "game/actors/SVCharacter.h"

#include <OgreQuaternion.h>

namespace Ogre {
class ParticleSystem;
}

namespace Solvane {

// Base of the eight enemy kinds, type "enemy": loses hit points to objects of type "shot",
// ages, keeps upright and is removed two seconds after its death.
class SVEnemy : public SVCharacter {
public:
    static constexpr int kMaxLevel = 100;

    SVEnemy(const Ogre::String& name, int level);
    ~SVEnemy() override;

    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;
    void update(Ogre::Real step) override;

    Ogre::ParticleSystem* bornEffect = nullptr;
    Ogre::ParticleSystem* deadEffect = nullptr;
    int deathSound = 0;
    int level = 0;
    Ogre::Quaternion lastUpright = Ogre::Quaternion::IDENTITY;

protected:
    // Interface stand-in until the kinds are built: a named node under the root.
    void makePlaceholderNode();
};

}
