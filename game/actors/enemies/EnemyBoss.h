#pragma once

#include "game/actors/enemies/SVEnemy.h"

#include <OgreVector.h>

namespace Ogre {
class BillboardSet;
}

namespace Solvane {

// The large enemy in four builds by level: turns towards the player, drives, fires homing
// volleys, marks each hit with a fading ring; the level-2 build drags the player and the
// level-3 build, the final boss, keeps to the arena's centre.
class EnemyBoss : public SVEnemy {
public:
    static constexpr Ogre::Real kTurnRate = 1;
    static constexpr Ogre::Real kFirstVolley = 5;

    EnemyBoss(const Ogre::String& name, int level);
    ~EnemyBoss() override;

    void setUp(const Ogre::String& name) override;
    void update(Ogre::Real step) override;
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;

    Ogre::ParticleSystem* dead2Effect = nullptr;
    Ogre::ParticleSystem* auraEffect = nullptr;
    Ogre::BillboardSet* damageBillboards = nullptr;
    Ogre::Vector3 thrust = Ogre::Vector3::ZERO;
    Ogre::Real attackTimer = kFirstVolley;

    const BossBuild& build() const { return bossBuild(level); }

private:
    Ogre::String auraName() const;
    void fireVolley();
    void fadeRings(Ogre::Real step);
};

}
