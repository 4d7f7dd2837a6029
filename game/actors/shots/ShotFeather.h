/*
 * A feather is built from its spec and leaves no launch effect. Its first contact leaves the
 * thunder impact effect and stops the trail, and every contact spends it.
 */
#pragma once

#include "game/actors/shots/SVShot.h"

namespace Solvane {

// A short-lived blade of the thunder mode's salvos.
class ShotFeather : public SVShot {
public:
    explicit ShotFeather(const Ogre::String& name);
    ~ShotFeather() override;

    void update(Ogre::Real step) override;
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;

    Ogre::ParticleSystem* trailEffect = nullptr;
};

}
