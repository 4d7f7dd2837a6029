#include "game/actors/shots/EnemyShotTail.h"

#include "game/rules/ShotRules.h"

namespace Solvane {

EnemyShotTail::EnemyShotTail(const Ogre::String& name) : SVEnemyShot(name)
{
    buildShot(kShotSpecs[kEnemyShotTail], trailEffect);
}

EnemyShotTail::~EnemyShotTail() = default;

// A slowly damped shot that shows no launch effect and ignores its contacts.
void EnemyShotTail::update(Ogre::Real step)
{
    SVShot::update(step);
    firstUpdate = false;
    const Ogre::Vector3 velocity = getLinearVelocity();
    addForceWorldSpace(-kTailDrag * velocity, getPosition());
}

void EnemyShotTail::notifyCollided(SceneObjects::ApplicationObject*, const SceneObjects::ContactInfo&)
{
}

}
