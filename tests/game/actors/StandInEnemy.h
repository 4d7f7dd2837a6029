#pragma once

#include "game/actors/enemies/SVEnemy.h"
#include "scene_objects/World.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <ode/ode.h>

namespace ActionTests {

// An enemy for the player's and the shots' tests: a node, a dynamic sphere body of radius 3 and
// a collision sphere, made through the game world's enemy factory. Its update does nothing,
// so a test sets age, hp and dead itself and the enemy stays where it is put.
class StandInEnemy : public Solvane::SVEnemy {
public:
    StandInEnemy(const Ogre::String& name, int level) : SVEnemy(name, level) { setUp(name); }
    void setUp(const Ogre::String& name) override
    {
        SceneObjects::World& world = SceneObjects::World::getSingleton();
        sceneNode = world.getSceneManager()->getRootSceneNode()->createChildSceneNode(
            name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
        body = dBodyCreate(world.getPhysicsWorld());
        dBodySetData(body, this);
        setMassSphere(1, 3);
        setDynamicsEnabled(true, false);
        collisionProxies.push_back(dCreateSphere(nullptr, 3));
        updateCollisionProxies();
    }
    void update(Ogre::Real) override {}
    void notifyCollided(SceneObjects::ApplicationObject*, const SceneObjects::ContactInfo&) override { ++contacts; }

    int contacts = 0;
};

}
