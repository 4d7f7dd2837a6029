#pragma once

#include <OgreVector.h>
#include <ode/ode.h>

#include <utility>

namespace SceneObjects {

class ApplicationObject;

// 0 ball, 1 slider, 2 hinge, 3 universal, 4 hinge-2.
using JointType = int;
constexpr JointType kBallJoint = 0;
constexpr JointType kSliderJoint = 1;
constexpr JointType kHingeJoint = 2;
constexpr JointType kUniversalJoint = 3;
constexpr JointType kHinge2Joint = 4;

// An ODE joint between two scene objects, in the world's ODE world and in no joint group.
// A side whose object is missing or not dynamic is tied to the static environment.
// Anchors and axes that ODE would abort on (non-finite, zero, parallel) are logged and ignored.
class Joint {
public:
    using ObjectPair = std::pair<ApplicationObject*, ApplicationObject*>;
    using AxisPair = std::pair<Ogre::Vector3, Ogre::Vector3>;

    explicit Joint(JointType type);
    virtual ~Joint();
    virtual void setAnchor(const Ogre::Vector3& anchor) = 0;
    virtual const Ogre::Vector3& getAnchor();
    virtual const ObjectPair& getAttachedObjects();
    virtual void setAxes(const Ogre::Vector3& first, const Ogre::Vector3& second) = 0;
    virtual const AxisPair& getAxes();

    JointType getType();
    void attach(ApplicationObject* first, ApplicationObject* second);
    dJointID getOdeJoint() { return odeJoint; }

    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;

protected:
    JointType type;
    Ogre::Vector3 anchor;
    ObjectPair attachedObjects;
    AxisPair axes;
    dJointID odeJoint;
    // Set by kinds that ODE only accepts between two bodies.
    bool needsTwoBodies;
};

}
