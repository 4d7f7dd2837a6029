#include "scene_objects/BallJoint.h"

#include "scene_objects/World.h"

namespace SceneObjects {

BallJoint::BallJoint(JointType jointType, ApplicationObject* first, ApplicationObject* second)
    : Joint(jointType) {
    odeJoint = dJointCreateBall(World::getSingleton().getPhysicsWorld(), nullptr);
    attach(first, second);
}

void BallJoint::setAnchor(const Ogre::Vector3& value) {
    dJointSetBallAnchor(odeJoint, value.x, value.y, value.z);
    anchor = value;
}

void BallJoint::setAxes(const Ogre::Vector3&, const Ogre::Vector3&) {}

}
