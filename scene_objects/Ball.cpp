/*
 * Builds a sphere from a radius: it checks the radius, then creates a mesh entity on a new child
 * of the root node, an ODE body with sphere mass, bounce, softness and friction settings, and one
 * sphere collision proxy. All of it happens in setUp, which the constructor runs once the base is
 * built.
 */
#include "scene_objects/Ball.h"

#include "scene_objects/LayerLog.h"
#include "scene_objects/World.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cmath>

namespace SceneObjects {

Ball::Ball(const Ogre::String& objectName, Ogre::Real ballRadius)
    : ApplicationObject(objectName), radius(ballRadius) {
    setUp(objectName);
}

void Ball::setUp(const Ogre::String& objectName) {
    // ODE aborts on a negative sphere radius.
    if (!std::isfinite(radius) || radius < 0) {
        const Ogre::String message = "Ball '" + objectName + "' refused the radius " + std::to_string(radius);
        logLayerMessage(message);
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, message, "Ball::setUp");
    }
    World& world = World::getSingleton();
    Ogre::SceneManager* sceneManager = world.getSceneManager();
    entity = sceneManager->createEntity(objectName, "sphere.mesh");
    sceneNode = sceneManager->getRootSceneNode()->createChildSceneNode(objectName, Ogre::Vector3::ZERO,
                                                                       Ogre::Quaternion::IDENTITY);
    sceneNode->attachObject(entity);
    bindEntity();
    // The mesh has radius 100, so a radius of 50 gives a uniform scale of 0.5.
    sceneNode->setScale(radius / 100, radius / 100, radius / 100);
    body = dBodyCreate(world.getPhysicsWorld());
    // Lets code that holds only the ODE body reach this Ball through dBodyGetData.
    dBodySetData(body, this);
    setMassSphere(0.1f, radius);
    setBounceParameters(0.7f, 0.1f);
    setSoftness(0);
    setFriction(Ogre::Math::POS_INFINITY);
    collisionProxies.push_back(dCreateSphere(nullptr, radius));
    updateCollisionProxies();
}

}
