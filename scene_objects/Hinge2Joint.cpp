/*
 * Wraps an ODE hinge-2 joint. The constructor marks the joint as needing two bodies before
 * attaching, so the base attach refuses a one-sided pair. Both setters check the body count again,
 * because a refused attach leaves the joint unattached. Only input that passes every check reaches
 * ODE and is stored.
 */
#include "scene_objects/Hinge2Joint.h"

#include "scene_objects/LayerLog.h"
#include "scene_objects/OdeConvert.h"
#include "scene_objects/World.h"

namespace SceneObjects {

Hinge2Joint::Hinge2Joint(JointType jointType, ApplicationObject* first, ApplicationObject* second)
    : Joint(jointType) {
    // This must be set before attach, which reads it.
    needsTwoBodies = true;
    odeJoint = dJointCreateHinge2(World::getSingleton().getPhysicsWorld(), nullptr);
    attach(first, second);
}

// ODE sets a hinge-2's anchor and axes relative to its two bodies: without them it aborts.
void Hinge2Joint::setAnchor(const Ogre::Vector3& value) {
    if (dJointGetNumBodies(odeJoint) < 2) {
        logLayerMessage("Hinge2Joint::setAnchor refused: the joint is not attached to two bodies");
        return;
    }
    if (!isFinite(value)) {
        logLayerMessage("Hinge2Joint::setAnchor refused a non-finite anchor");
        return;
    }
    dJointSetHinge2Anchor(odeJoint, value.x, value.y, value.z);
    anchor = value;
}

void Hinge2Joint::setAxes(const Ogre::Vector3& first, const Ogre::Vector3& second) {
    if (dJointGetNumBodies(odeJoint) < 2) {
        logLayerMessage("Hinge2Joint::setAxes refused: the joint is not attached to two bodies");
        return;
    }
    if (!isUsableAxis(first) || !isUsableAxis(second) || areParallel(first, second)) {
        logLayerMessage("Hinge2Joint::setAxes refused zero, non-finite or parallel axes");
        return;
    }
    dVector3 axis1, axis2;
    toOde(first, axis1);
    toOde(second, axis2);
    dJointSetHinge2Axes(odeJoint, axis1, axis2);
    // The stored pair holds the caller's vectors as given, not normalised ones.
    axes = AxisPair(first, second);
}

}
