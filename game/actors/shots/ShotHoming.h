#pragma once

#include "game/actors/shots/SVShot.h"

namespace Solvane {

// A homing missile of the volley: turns towards its target and thrusts along its own +Z.
class ShotHoming : public SVShot {
public:
    explicit ShotHoming(const Ogre::String& name);
    ~ShotHoming() override;

    void update(Ogre::Real step) override;
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;

    Ogre::ParticleSystem* trailEffect = nullptr;
    // Name of the enemy to chase in the game world's enemy index; "" for none.
    Ogre::String targetName;

private:
    void steer();
};

}
