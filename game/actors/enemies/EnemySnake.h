#pragma once

#include "game/actors/enemies/SVEnemy.h"

#include <OgreVector.h>

namespace Solvane {

// The chaser that lunges at a close player in front of it.
class EnemySnake : public SVEnemy {
public:
    EnemySnake(const Ogre::String& name, int level);
    ~EnemySnake() override;

    void setUp(const Ogre::String& name) override;
    void update(Ogre::Real step) override;
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;

    Ogre::ParticleSystem* dead2Effect = nullptr;
    Ogre::Vector3 thrust = Ogre::Vector3::ZERO;
    Ogre::Real turnRate = 0;
};

}
