#pragma once

#include "game/actors/shots/SVShot.h"

namespace Solvane {

// A falling star of the Air stage: a shot that drops one energy item on its first contact,
// whatever it touches, and ends a second later.
class SVShootingStar : public SVShot {
public:
    explicit SVShootingStar(const Ogre::String& name);
    ~SVShootingStar() override;

    void setUp(const Ogre::String& name) override;
    void update(Ogre::Real step) override;
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;

    Ogre::ParticleSystem* trailEffect = nullptr;
};

}
