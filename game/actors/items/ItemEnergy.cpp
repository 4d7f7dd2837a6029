#include "game/actors/items/ItemEnergy.h"

#include "game/SVGameData.h"
#include "game/SVWorld.h"
#include "game/actors/SVMyCharacter.h"
#include "game/rules/ItemRules.h"
#include "game/rules/Random.h"
#include "scene_objects/World.h"

#include <OgreSceneManager.h>
#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>

#include <ode/ode.h>

namespace Solvane {

ItemEnergy::ItemEnergy(const Ogre::String& name) : SVItem(name)
{
    ItemEnergy::setUp(name);
}

ItemEnergy::~ItemEnergy() = default;

void ItemEnergy::setUp(const Ogre::String& name)
{
    SceneObjects::World& world = SceneObjects::World::getSingleton();
    Ogre::SceneManager* sm = world.getSceneManager();
    lifetime = kItemLifetime;
    baseEffect = sm->createParticleSystem(name + "_base", "item/energy");
    sceneNode = sm->getRootSceneNode()->createChildSceneNode(name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    sceneNode->attachObject(baseEffect);

    body = dBodyCreate(world.getPhysicsWorld());
    dBodySetData(body, this);
    setMassSphere(0.0005f, 1);
    setBounceParameters(0.7f, 0.1f);
    setSoftness(1);
    setFriction(Ogre::Math::POS_INFINITY);
    setDynamicsEnabled(true, false);
    setCollisionEnabled(false);

    // Six draws in this order, x first; each component is the first of its pair minus the
    // second. The body is still at the origin, so the push adds no spin.
    const int x1 = gameRand();
    const int x2 = gameRand();
    const int y1 = gameRand();
    const int y2 = gameRand();
    const int z1 = gameRand();
    const int z2 = gameRand();
    const Ogre::Vector3 push(Ogre::Real(scatterComponent(x1, x2)), Ogre::Real(scatterComponent(y1, y2)),
                             Ogre::Real(scatterComponent(z1, z2)));
    addForceWorldSpace(push, Ogre::Vector3::ZERO);
}

void ItemEnergy::update(Ogre::Real step)
{
    lifetime -= step;
    if (lifetime < 0)
        SceneObjects::World::getSingleton().removeObject(name);

    SVWorld* world = SVWorld::getSingletonPtr();
    SVMyCharacter* player = world ? world->player : nullptr;
    if (!player)
        return;
    const Ogre::Vector3 position = getPosition();
    const Ogre::Vector3 offset = player->getPosition() - position;
    const Ogre::Real distance = offset.length();
    addForceWorldSpace(offset.normalisedCopy() * itemPullStrength(distance), position);
    const Ogre::Vector3 velocity = getLinearVelocity();
    addForceWorldSpace(-kItemDrag * velocity, position);

    if (!isPickedUp(distance, lifetime))
        return;
    player->addEnergy(kItemEnergy);
    // Removed in the next update, so it cannot be picked up twice.
    lifetime = 0;
    // The chain as the player's pickup has just left it, this pickup included.
    SVGameData* record = SVGameData::getSingleton();
    record->score += chainBonus(record->energyChain);
}

void ItemEnergy::notifyCollided(SceneObjects::ApplicationObject*, const SceneObjects::ContactInfo&)
{
}

}
