#pragma once

#include "game/actors/shots/SVShot.h"

namespace Solvane {

// The player's blaster bolt: single and spread shots. Ends on its first contact.
class ShotBlaster : public SVShot {
public:
    explicit ShotBlaster(const Ogre::String& name);
    ~ShotBlaster() override;

    void update(Ogre::Real step) override;
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;

    Ogre::ParticleSystem* trailEffect = nullptr;
};

}
