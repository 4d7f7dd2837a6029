#pragma once

#include "game/actors/enemies/SVEnemy.h"

#include <OgreVector.h>

namespace Solvane {

// The wanderer: every ten seconds a new goal, mostly a random point near the arena's centre
// and sometimes where the player stands, turned to slowly and driven at.
class EnemySpear : public SVEnemy {
public:
    EnemySpear(const Ogre::String& name, int level);
    ~EnemySpear() override;

    void setUp(const Ogre::String& name) override;
    void update(Ogre::Real step) override;
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;

    Ogre::ParticleSystem* dead2Effect = nullptr;
    Ogre::Vector3 thrust = Ogre::Vector3::ZERO;
    Ogre::Real turnRate = 0;
    Ogre::Real retargetTimer = 0;
    Ogre::Vector3 target = Ogre::Vector3::ZERO;

private:
    void retarget(Ogre::Real step);
};

}
