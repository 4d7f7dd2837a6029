/*
 * Builds a block from three full edge lengths: it checks them, then creates a cube mesh entity on
 * a new child of the root node, an ODE body with box mass and no bounce, and one box collision
 * proxy of the same size. Collisions with other objects reach this Box but are ignored.
 */
#include "scene_objects/Box.h"

#include "scene_objects/LayerLog.h"
#include "scene_objects/OdeConvert.h"
#include "scene_objects/World.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace SceneObjects {

Box::Box(const Ogre::String& objectName, Ogre::Real x, Ogre::Real y, Ogre::Real z)
    : ApplicationObject(objectName), size(x, y, z) {
    setUp(objectName);
}

void Box::setUp(const Ogre::String& objectName) {
    // ODE aborts on a negative box size.
    if (!isFinite(size) || size.x < 0 || size.y < 0 || size.z < 0) {
        const Ogre::String message = "Box '" + objectName + "' refused a negative or non-finite size";
        logLayerMessage(message);
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, message, "Box::setUp");
    }
    World& world = World::getSingleton();
    Ogre::SceneManager* sceneManager = world.getSceneManager();
    entity = sceneManager->createEntity(objectName, "cube.mesh");
    sceneNode = sceneManager->getRootSceneNode()->createChildSceneNode(objectName, Ogre::Vector3::ZERO,
                                                                       Ogre::Quaternion::IDENTITY);
    sceneNode->attachObject(entity);
    bindEntity();
    // The cube's edge is 100, so a size of (200, 50, 100) scales to (2, 0.5, 1).
    sceneNode->setScale(size / 100);
    body = dBodyCreate(world.getPhysicsWorld());
    dBodySetData(body, this);
    setMassBox(0.05f, size, Ogre::Quaternion::IDENTITY);
    setBounceParameters(0, 0);
    setSoftness(0);
    setFriction(Ogre::Math::POS_INFINITY);
    collisionProxies.push_back(dCreateBox(nullptr, size.x, size.y, size.z));
    updateCollisionProxies();
}

// Only the object-pair notice is emptied; the fragment overload stays the base one through the
// using declaration in the header.
void Box::notifyCollided(ApplicationObject*, const ContactInfo&) {}

}
