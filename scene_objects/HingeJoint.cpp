/*
 * Wraps an ODE hinge joint, which, unlike the hinge-2, attach lets join one body to the static
 * environment. Each setter logs and skips rejected input, and only accepted values are stored for
 * the getters.
 */
#include "scene_objects/HingeJoint.h"

#include "scene_objects/LayerLog.h"
#include "scene_objects/OdeConvert.h"
#include "scene_objects/World.h"

namespace SceneObjects {

HingeJoint::HingeJoint(JointType jointType, ApplicationObject* first, ApplicationObject* second)
    : Joint(jointType) {
    odeJoint = dJointCreateHinge(World::getSingleton().getPhysicsWorld(), nullptr);
    attach(first, second);
}

void HingeJoint::setAnchor(const Ogre::Vector3& value) {
    if (!isFinite(value)) {
        logLayerMessage("HingeJoint::setAnchor refused a non-finite anchor");
        return;
    }
    dJointSetHingeAnchor(odeJoint, value.x, value.y, value.z);
    anchor = value;
}

// The second axis is ignored, and axes.second keeps its previous value.
void HingeJoint::setAxes(const Ogre::Vector3& first, const Ogre::Vector3&) {
    if (!isUsableAxis(first)) {
        logLayerMessage("HingeJoint::setAxes refused a zero or non-finite axis");
        return;
    }
    dJointSetHingeAxis(odeJoint, first.x, first.y, first.z);
    axes.first = first;
}

}
