/*
 * Builds a dynamic sphere that shows the Ogre head mesh. It creates the entity and node, then an
 * ODE body tagged with this object, and sets its mass and contact parameters. It then adds a
 * sphere geometry of the same radius and aligns the proxies with the node.
 */
#include "scene_objects/OgreHead.h"

#include "scene_objects/World.h"

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace SceneObjects {

namespace {
constexpr Ogre::Real kHeadRadius = 25;
}

OgreHead::OgreHead(const Ogre::String& objectName) : ApplicationObject(objectName) {
    setUp(objectName);
}

void OgreHead::setUp(const Ogre::String& objectName) {
    World& world = World::getSingleton();
    Ogre::SceneManager* sceneManager = world.getSceneManager();
    entity = sceneManager->createEntity(objectName, "OgreHead.mesh");
    sceneNode = sceneManager->getRootSceneNode()->createChildSceneNode(objectName, Ogre::Vector3::ZERO,
                                                                       Ogre::Quaternion::IDENTITY);
    sceneNode->attachObject(entity);
    bindEntity();
    body = dBodyCreate(world.getPhysicsWorld());
    // Storing this object on the body lets code that holds only the body find its object.
    dBodySetData(body, this);
    setMassSphere(0.1f, kHeadRadius);
    setBounceParameters(0.3f, 0.1f);
    setSoftness(0);
    setFriction(Ogre::Math::POS_INFINITY);
    collisionProxies.push_back(dCreateSphere(nullptr, kHeadRadius));
    updateCollisionProxies();
}

}
