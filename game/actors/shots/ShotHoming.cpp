#include "game/actors/shots/ShotHoming.h"

#include "game/SVWorld.h"
#include "game/actors/enemies/SVEnemy.h"
#include "game/rules/ShotRules.h"

#include <OgreParticleSystem.h>

namespace Solvane {

ShotHoming::ShotHoming(const Ogre::String& name) : SVShot(name)
{
    buildShot(kShotSpecs[kShotHoming], trailEffect);
}

ShotHoming::~ShotHoming()
{
    destroyTrail(trailEffect);
}

void ShotHoming::update(Ogre::Real step)
{
    SVShot::update(step);
    leaveLaunchEffect(kShotSpecs[kShotHoming].fire);
    steer();
}

// A dying target is still chased while the enemy index holds it; once it is gone (or there
// never was one) the shot flies straight on with no thrust and no drag. Setting the turn rate
// switches dynamics on again, a spent shot's included; its collision stays off.
void ShotHoming::steer()
{
    SVEnemy* target = nullptr;
    if (SVWorld* world = SVWorld::getSingletonPtr()) {
        const auto found = world->enemies.find(targetName);
        if (found != world->enemies.end())
            target = found->second;
    }
    if (!target) {
        setAngularVelocity(Ogre::Vector3::ZERO);
        return;
    }
    const Ogre::Vector3 offset = target->getPosition() - getPosition();
    const Ogre::Vector3 forward = getOrientation() * Ogre::Vector3::UNIT_Z;
    setAngularVelocity(homingTurnRate(forward, offset));
    addForce(Ogre::Vector3(0, 0, kHomingThrust), Ogre::Vector3::ZERO);
    const Ogre::Vector3 velocity = getLinearVelocity();
    addForceWorldSpace(-kHomingDrag * velocity, getPosition());
}

void ShotHoming::notifyCollided(SceneObjects::ApplicationObject*, const SceneObjects::ContactInfo&)
{
    if (!hit) {
        trailEffect->setVisible(false);
        leaveImpactEffect(kBlasterHit);
    }
    spend();
}

}
