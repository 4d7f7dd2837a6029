/*
 * Declares the universal joint, which validates its two axes together and, unlike the hinge-2,
 * accepts one body or none.
 */
#pragma once

#include "scene_objects/Joint.h"

namespace SceneObjects {

// Two perpendicular turning axes through an anchor.
class UniversalJoint : public Joint {
public:
    UniversalJoint(JointType type, ApplicationObject* first, ApplicationObject* second);
    void setAnchor(const Ogre::Vector3& anchor) override;
    void setAxes(const Ogre::Vector3& first, const Ogre::Vector3& second) override;
};

}
