#pragma once

#include "game/actors/shots/SVShot.h"

namespace Solvane {

// Base of the enemy shots, type "enemy_shot": the player loses hit points to these.
class SVEnemyShot : public SVShot {
public:
    explicit SVEnemyShot(const Ogre::String& name);
    ~SVEnemyShot() override;

    Ogre::ParticleSystem* trailEffect = nullptr;
};

}
