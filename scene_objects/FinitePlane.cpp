/*
 * Builds a static rectangle from Ogre's prefab plane. The size is checked first. Then the entity
 * and node are created and the prefab is scaled to the requested extents. Last, a box geometry
 * twice each extent wide and one unit thick is added and aligned with the node.
 */
#include "scene_objects/FinitePlane.h"

#include "scene_objects/LayerLog.h"
#include "scene_objects/World.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cmath>

namespace SceneObjects {

namespace {
// Ogre's built-in plane spans 200 units a side.
constexpr Ogre::Real kPrefabPlaneHalfSize = 100;
}

FinitePlane::FinitePlane(const Ogre::String& objectName, Ogre::Real planeWidth, Ogre::Real planeHeight)
    : ApplicationObject(objectName), width(planeWidth), height(planeHeight) {
    setUp(objectName);
}

FinitePlane::~FinitePlane() = default;

void FinitePlane::setUp(const Ogre::String& objectName) {
    // ODE aborts on a negative box size.
    if (!std::isfinite(width) || !std::isfinite(height) || width < 0 || height < 0) {
        const Ogre::String message = "FinitePlane '" + objectName + "' refused the size " +
                                     std::to_string(width) + " x " + std::to_string(height);
        logLayerMessage(message);
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, message, "FinitePlane::setUp");
    }
    Ogre::SceneManager* sceneManager = World::getSingleton().getSceneManager();
    entity = sceneManager->createEntity(objectName, "Prefab_Plane");
    sceneNode = sceneManager->getRootSceneNode()->createChildSceneNode(objectName, Ogre::Vector3::ZERO,
                                                                       Ogre::Quaternion::IDENTITY);
    sceneNode->attachObject(entity);
    bindEntity();
    // The scale is the size over 100: a width of 50 gives 0.5, which shrinks the 200-unit prefab
    // to 100 units, that is 2 x width, matching the box below.
    sceneNode->setScale(width / kPrefabPlaneHalfSize, height / kPrefabPlaneHalfSize, 1);
    // The geometry is created in no space and is kept among the object's collision proxies.
    collisionProxies.push_back(dCreateBox(nullptr, 2 * width, 2 * height, 1));
    updateCollisionProxies();
}

}
