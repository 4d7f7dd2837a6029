/*
 * Wraps an ODE ball joint that is created in the world's physics world with no joint group and
 * then attached to the two objects.
 */
#include "scene_objects/BallJoint.h"

#include "scene_objects/LayerLog.h"
#include "scene_objects/OdeConvert.h"
#include "scene_objects/World.h"

namespace SceneObjects {

BallJoint::BallJoint(JointType jointType, ApplicationObject* first, ApplicationObject* second)
    : Joint(jointType) {
    odeJoint = dJointCreateBall(World::getSingleton().getPhysicsWorld(), nullptr);
    attach(first, second);
}

void BallJoint::setAnchor(const Ogre::Vector3& value) {
    if (!isFinite(value)) {
        logLayerMessage("BallJoint::setAnchor refused a non-finite anchor");
        return;
    }
    // ODE gets the anchor first. A refused anchor leaves both ODE's anchor and the stored copy as
    // they were.
    dJointSetBallAnchor(odeJoint, value.x, value.y, value.z);
    anchor = value;
}

void BallJoint::setAxes(const Ogre::Vector3&, const Ogre::Vector3&) {}

}
