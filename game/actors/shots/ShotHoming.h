#pragma once

#include "game/actors/shots/SVShot.h"

namespace Solvane {

class ShotHoming : public SVShot {
public:
    explicit ShotHoming(const Ogre::String& name);
    ~ShotHoming() override;

    void update(Ogre::Real step) override;
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;

    Ogre::ParticleSystem* trailEffect = nullptr;
    Ogre::String targetName;
};

}
