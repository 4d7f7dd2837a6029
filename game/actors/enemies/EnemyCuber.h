#pragma once

#include "game/actors/enemies/SVEnemy.h"

namespace Solvane {

// The heavy block: never moves by itself, only drifts when pushed.
class EnemyCuber : public SVEnemy {
public:
    EnemyCuber(const Ogre::String& name, int level);
    ~EnemyCuber() override;

    void setUp(const Ogre::String& name) override;
    void update(Ogre::Real step) override;
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;

    Ogre::ParticleSystem* dead2Effect = nullptr;
};

}
