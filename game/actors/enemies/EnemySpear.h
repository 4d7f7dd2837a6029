#pragma once

#include "game/actors/enemies/SVEnemy.h"

namespace Solvane {

class EnemySpear : public SVEnemy {
public:
    EnemySpear(const Ogre::String& name, int level);
    ~EnemySpear() override;

    void setUp(const Ogre::String& name) override;
    void update(Ogre::Real step) override;
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;

    Ogre::ParticleSystem* dead2Effect = nullptr;
};

}
