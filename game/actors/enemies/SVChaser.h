#pragma once

#include "game/actors/enemies/SVEnemy.h"

#include <OgreVector.h>

namespace Solvane {

// The plain chasers: a constant yaw rate towards the player and a constant drive, skewed off
// the nose at higher levels. The kinds differ only in their row of numbers.
class SVChaser : public SVEnemy {
public:
    SVChaser(const Ogre::String& name, int level, const ChaserSpec& spec);
    ~SVChaser() override;

    void setUp(const Ogre::String& name) override;
    void update(Ogre::Real step) override;
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;

    Ogre::ParticleSystem* dead2Effect = nullptr;
    Ogre::Vector3 thrust = Ogre::Vector3::ZERO;
    Ogre::Real turnRate = 0;

    const ChaserSpec& spec() const { return mSpec; }

private:
    const ChaserSpec& mSpec;
};

}
