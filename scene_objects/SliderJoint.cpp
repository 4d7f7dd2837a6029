/*
 * Wraps an ODE slider joint. Only the first axis is passed to ODE and stored, and a slider has no
 * anchor to set.
 */
#include "scene_objects/SliderJoint.h"

#include "scene_objects/LayerLog.h"
#include "scene_objects/OdeConvert.h"
#include "scene_objects/World.h"

namespace SceneObjects {

SliderJoint::SliderJoint(JointType jointType, ApplicationObject* first, ApplicationObject* second)
    : Joint(jointType) {
    odeJoint = dJointCreateSlider(World::getSingleton().getPhysicsWorld(), nullptr);
    attach(first, second);
}

// Anchors are ignored, so getAnchor keeps reporting the zero set by the base constructor.
void SliderJoint::setAnchor(const Ogre::Vector3&) {}

void SliderJoint::setAxes(const Ogre::Vector3& first, const Ogre::Vector3&) {
    if (!isUsableAxis(first)) {
        logLayerMessage("SliderJoint::setAxes refused a zero or non-finite axis");
        return;
    }
    dJointSetSliderAxis(odeJoint, first.x, first.y, first.z);
    axes.first = first;
}

}
