#pragma once

#include "game/actors/enemies/SVEnemy.h"

namespace Solvane {

// The dasher: aims at the player and every two seconds gives itself one strong push.
class EnemyTriangler : public SVEnemy {
public:
    EnemyTriangler(const Ogre::String& name, int level);
    ~EnemyTriangler() override;

    void setUp(const Ogre::String& name) override;
    void update(Ogre::Real step) override;
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;

    Ogre::ParticleSystem* dead2Effect = nullptr;
    Ogre::Real dashTimer = 0;
};

}
