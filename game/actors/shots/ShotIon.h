#pragma once

#include "game/actors/shots/SVShot.h"

namespace Solvane {

// The charged ion ball: passes through up to fifty contacts, other shots for free.
class ShotIon : public SVShot {
public:
    explicit ShotIon(const Ogre::String& name);
    ~ShotIon() override;

    void update(Ogre::Real step) override;
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;

    Ogre::Real pierceCount = 50;
    Ogre::ParticleSystem* trailEffect = nullptr;
};

}
