/*
 * Holds the state every joint kind shares. Subclasses create the ODE joint and then call attach,
 * which checks the body pair before handing it to ODE. The destructor frees the ODE joint if one
 * was created.
 */
#include "scene_objects/Joint.h"

#include "scene_objects/ApplicationObject.h"
#include "scene_objects/LayerLog.h"

namespace SceneObjects {

Joint::Joint(JointType jointType)
    : type(jointType),
      anchor(Ogre::Vector3::ZERO),
      attachedObjects(nullptr, nullptr),
      axes(Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Z),
      odeJoint(nullptr),
      needsTwoBodies(false) {}

// Only the ODE joint is destroyed here; the attached objects are left alone.
Joint::~Joint() {
    if (odeJoint)
        dJointDestroy(odeJoint);
}

const Ogre::Vector3& Joint::getAnchor() {
    return anchor;
}

const Joint::ObjectPair& Joint::getAttachedObjects() {
    return attachedObjects;
}

const Joint::AxisPair& Joint::getAxes() {
    return axes;
}

JointType Joint::getType() {
    return type;
}

void Joint::attach(ApplicationObject* first, ApplicationObject* second) {
    dBodyID b1 = first ? first->getBody() : nullptr;
    dBodyID b2 = second ? second->getBody() : nullptr;
    // ODE aborts on one body joined to itself, and on a hinge-2 with fewer than two bodies.
    if (b1 && b1 == b2) {
        logLayerMessage("Joint::attach refused to join a body to itself");
        return;
    }
    if (needsTwoBodies && !(b1 && b2)) {
        logLayerMessage("Joint::attach refused: a hinge-2 joint needs two dynamic bodies");
        return;
    }
    dJointAttach(odeJoint, b1, b2);
    // Only an accepted attach records the objects. A refused one leaves the earlier pair and the
    // ODE attachment as they were.
    attachedObjects = ObjectPair(first, second);
}

}
