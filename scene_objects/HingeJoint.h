#pragma once

#include "scene_objects/Joint.h"

namespace SceneObjects {

// Turns about one axis through an anchor: the first axis only.
class HingeJoint : public Joint {
public:
    HingeJoint(JointType type, ApplicationObject* first, ApplicationObject* second);
    void setAnchor(const Ogre::Vector3& anchor) override;
    void setAxes(const Ogre::Vector3& first, const Ogre::Vector3& second) override;
};

}
