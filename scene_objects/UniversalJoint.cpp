/*
 * Wraps an ODE universal joint. Each setter validates its input and logs and returns on refusal;
 * only accepted input is passed to ODE and recorded for the getters.
 */
#include "scene_objects/UniversalJoint.h"

#include "scene_objects/LayerLog.h"
#include "scene_objects/OdeConvert.h"
#include "scene_objects/World.h"

namespace SceneObjects {

UniversalJoint::UniversalJoint(JointType jointType, ApplicationObject* first, ApplicationObject* second)
    : Joint(jointType) {
    odeJoint = dJointCreateUniversal(World::getSingleton().getPhysicsWorld(), nullptr);
    attach(first, second);
}

void UniversalJoint::setAnchor(const Ogre::Vector3& value) {
    if (!isFinite(value)) {
        logLayerMessage("UniversalJoint::setAnchor refused a non-finite anchor");
        return;
    }
    dJointSetUniversalAnchor(odeJoint, value.x, value.y, value.z);
    anchor = value;
}

void UniversalJoint::setAxes(const Ogre::Vector3& first, const Ogre::Vector3& second) {
    // Both axes are checked before either is set, so a refused pair leaves both of ODE's axes
    // unchanged.
    if (!isUsableAxis(first) || !isUsableAxis(second) || areParallel(first, second)) {
        logLayerMessage("UniversalJoint::setAxes refused zero, non-finite or parallel axes");
        return;
    }
    dJointSetUniversalAxis1(odeJoint, first.x, first.y, first.z);
    dJointSetUniversalAxis2(odeJoint, second.x, second.y, second.z);
    axes = AxisPair(first, second);
}

}
