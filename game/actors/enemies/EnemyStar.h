#pragma once

#include "game/actors/enemies/SVEnemy.h"

namespace Solvane {

// The large still target that pulls the player towards itself while it lives.
class EnemyStar : public SVEnemy {
public:
    EnemyStar(const Ogre::String& name, int level);
    ~EnemyStar() override;

    void setUp(const Ogre::String& name) override;
    void update(Ogre::Real step) override;
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;

    Ogre::ParticleSystem* dead2Effect = nullptr;
    Ogre::ParticleSystem* gravityEffect = nullptr;
};

}
