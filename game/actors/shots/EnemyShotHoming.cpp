/*
 * Each update runs the base update, leaves the launch effect once, pulls the missile along
 * missilePullDirection's result and adds drag against its velocity. The first contact leaves the
 * impact effect and stops the trail.
 */
#include "game/actors/shots/EnemyShotHoming.h"

#include "game/SVWorld.h"
#include "game/actors/EffectParts.h"
#include "game/actors/SVMyCharacter.h"
#include "game/rules/ShotRules.h"

namespace Solvane {

EnemyShotHoming::EnemyShotHoming(const Ogre::String& name) : SVEnemyShot(name)
{
    buildShot(kShotSpecs[kEnemyShotHoming], trailEffect);
}

EnemyShotHoming::~EnemyShotHoming() = default;

// Starts at rest and settles near 100 units per second towards the player.
void EnemyShotHoming::update(Ogre::Real step)
{
    SVShot::update(step);
    leaveLaunchEffect(kShotSpecs[kEnemyShotHoming].fire);
    SVWorld* world = SVWorld::getSingletonPtr();
    SVMyCharacter* player = world ? world->player : nullptr;
    const Ogre::Vector3 forward = getOrientation() * Ogre::Vector3::UNIT_Z;
    const Ogre::Vector3 position = getPosition();
    Ogre::Vector3 playerPosition;
    if (player)
        playerPosition = player->getPosition();
    // With no player, a null position goes in, and missilePullDirection alone picks the direction.
    const Ogre::Vector3 pull = missilePullDirection(forward, position, player ? &playerPosition : nullptr);
    // The force acts at the body's own position, so the pull adds no spin.
    addForceWorldSpace(kMissilePull * pull, position);
    const Ogre::Vector3 velocity = getLinearVelocity();
    addForceWorldSpace(-kMissileDrag * velocity, position);
}

void EnemyShotHoming::notifyCollided(SceneObjects::ApplicationObject*, const SceneObjects::ContactInfo&)
{
    if (!hit) {
        leaveImpactEffect(kEnemyHomingHit);
        // Only the trail's emitting stops, so the particles already out fade where the missile
        // flew.
        setFirstEmitterEnabled(trailEffect, false);
    }
    spend();
}

}
