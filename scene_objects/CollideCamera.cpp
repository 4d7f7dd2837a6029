/*
 * Wraps an Ogre camera as a scene object that has a node and a sphere collision proxy but no
 * entity and no body. Moving goes to the node in world space, while turning, aiming and
 * orientation go to the camera itself, so translate first turns a local offset by the camera's
 * orientation. The proxy's radius tracks the near clip distance through updateProxyRadius, which
 * setNearClipDistance and setFOVy call. The destructor frees the camera explicitly.
 */
#include "scene_objects/CollideCamera.h"

#include "scene_objects/LayerLog.h"
#include "scene_objects/World.h"

#include <OgreCamera.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cmath>

// The camera's own turning and aiming calls are the point of this class; Ogre marks them
// deprecated in favour of the node, but they still act on the camera alone.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace SceneObjects {

CollideCamera::CollideCamera(const Ogre::String& objectName)
    : ApplicationObject(objectName), camera(nullptr) {
    setUp(objectName);
}

// The camera outlives a deleted node; without this its name could never be used again.
CollideCamera::~CollideCamera() {
    // The world may already be gone, hence the pointer form and the null checks.
    World* world = World::getSingletonPtr();
    Ogre::SceneManager* sceneManager = world ? world->getSceneManager() : nullptr;
    // Ogre exceptions derive from std::exception, so a failure is logged instead of escaping the
    // destructor.
    try {
        // hasCamera comes first because getCamera throws for an unknown name. The identity check
        // keeps a different camera that now holds the same name from being destroyed.
        if (sceneManager && camera && sceneManager->hasCamera(name) &&
            sceneManager->getCamera(name) == camera) {
            camera->detachFromParent();
            sceneManager->destroyCamera(camera);
        }
    } catch (const std::exception& e) {
        logLayerMessage("CollideCamera '" + name + "' could not release its camera: " + e.what());
    }
    camera = nullptr;
}

void CollideCamera::setUp(const Ogre::String& objectName) {
    Ogre::SceneManager* sceneManager = World::getSingleton().getSceneManager();
    sceneNode = sceneManager->getRootSceneNode()->createChildSceneNode(objectName, Ogre::Vector3::ZERO,
                                                                       Ogre::Quaternion::IDENTITY);
    camera = sceneManager->createCamera(objectName);
    sceneNode->attachObject(camera);
    // The pointer is stored as ApplicationObject* rather than CollideCamera*, so readers that cast
    // the Any to the base type get it back.
    camera->Ogre::MovableObject::getUserObjectBindings().setUserAny(Ogre::Any(static_cast<ApplicationObject*>(this)));
    collisionProxies.push_back(dCreateSphere(nullptr, camera->getNearClipDistance()));
    updateCollisionProxies();
}

void CollideCamera::setOrientation(const Ogre::Quaternion& orientation) {
    camera->setOrientation(orientation);
}

void CollideCamera::notifyCollided(Ogre::SceneQuery::WorldFragment*, const ContactInfo& contact) {
    // Moves the node by the contact normal scaled by the depth; for example, normal (0, 1, 0) and
    // depth 0.2 lift the camera by 0.2.
    translateWorldSpace(contact.normal * contact.depth);
}

void CollideCamera::translate(const Ogre::Vector3& offset) {
    // An Ogre camera looks down -Z, so after a 90 degree yaw about +Y an offset of (0, 0, -1)
    // becomes (-1, 0, 0) in world space.
    translateWorldSpace(camera->getOrientation() * offset);
}

void CollideCamera::roll(const Ogre::Radian& angle) {
    camera->roll(angle);
}

void CollideCamera::pitch(const Ogre::Radian& angle) {
    camera->pitch(angle);
}

void CollideCamera::yaw(const Ogre::Radian& angle) {
    camera->yaw(angle);
}

void CollideCamera::rotate(const Ogre::Quaternion& q) {
    camera->rotate(q);
}

void CollideCamera::rotate(const Ogre::Vector3& axis, const Ogre::Radian& angle) {
    camera->rotate(axis, angle);
}

const Ogre::Quaternion& CollideCamera::getOrientation() const {
    return camera->getOrientation();
}

void CollideCamera::setPolygonMode(Ogre::PolygonMode mode) {
    camera->setPolygonMode(mode);
}

Ogre::PolygonMode CollideCamera::getPolygonMode() {
    return camera->getPolygonMode();
}

void CollideCamera::setDirection(Ogre::Real x, Ogre::Real y, Ogre::Real z) {
    camera->setDirection(x, y, z);
}

void CollideCamera::setDirection(const Ogre::Vector3& direction) {
    camera->setDirection(direction);
}

Ogre::Vector3 CollideCamera::getDirection() {
    return camera->getDirection();
}

void CollideCamera::lookAt(const Ogre::Vector3& target) {
    camera->lookAt(target);
}

void CollideCamera::lookAt(Ogre::Real x, Ogre::Real y, Ogre::Real z) {
    camera->lookAt(x, y, z);
}

void CollideCamera::setFixedYawAxis(bool useFixed, const Ogre::Vector3& axis) {
    camera->setFixedYawAxis(useFixed, axis);
}

void CollideCamera::setFOVy(const Ogre::Radian& angle) {
    camera->setFOVy(angle);
    updateProxyRadius();
}

const Ogre::Radian& CollideCamera::getFOVy() {
    return camera->getFOVy();
}

void CollideCamera::setNearClipDistance(Ogre::Real distance) {
    // Ogre refuses 0 or less but takes NaN and infinity, which would become the proxy's radius.
    if (!std::isfinite(distance)) {
        logLayerMessage("CollideCamera::setNearClipDistance refused the distance " + std::to_string(distance) +
                        " for '" + name + "'");
        return;
    }
    camera->setNearClipDistance(distance);
    // This runs only after Ogre has accepted the value, so a distance that Ogre throws on leaves
    // the proxy untouched.
    updateProxyRadius();
}

Ogre::Real CollideCamera::getNearClipDistance() {
    return camera->getNearClipDistance();
}

void CollideCamera::setFarClipDistance(Ogre::Real distance) {
    // The far distance is passed through unchecked and does not affect the proxy.
    camera->setFarClipDistance(distance);
}

Ogre::Real CollideCamera::getFarClipDistance() {
    return camera->getFarClipDistance();
}

void CollideCamera::setAspectRatio(Ogre::Real ratio) {
    camera->setAspectRatio(ratio);
}

Ogre::Real CollideCamera::getAspectRatio() {
    return camera->getAspectRatio();
}

Ogre::Vector3 CollideCamera::getUp() {
    return camera->getUp();
}

Ogre::Vector3 CollideCamera::getRight() {
    return camera->getRight();
}

// The Real variants include the parent node's transform; getDirection, getUp and getRight give the
// camera's own frame.
Ogre::Vector3 CollideCamera::getRealDirection() {
    return camera->getRealDirection();
}

Ogre::Vector3 CollideCamera::getRealUp() {
    return camera->getRealUp();
}

Ogre::Vector3 CollideCamera::getRealRight() {
    return camera->getRealRight();
}

Ogre::Vector3 CollideCamera::getDerivedDirection() {
    return camera->getDerivedDirection();
}

void CollideCamera::updateProxyRadius() {
    // There is nothing to resize before setUp has pushed the sphere.
    if (collisionProxies.empty())
        return;
    // The near clip distance is always positive and finite (see setNearClipDistance).
    dGeomSphereSetRadius(collisionProxies.front(), camera->getNearClipDistance());
}

}
