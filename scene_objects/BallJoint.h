#pragma once

#include "scene_objects/Joint.h"

namespace SceneObjects {

// Keeps two points together: an anchor, no axes.
class BallJoint : public Joint {
public:
    BallJoint(JointType type, ApplicationObject* first, ApplicationObject* second);
    void setAnchor(const Ogre::Vector3& anchor) override;
    void setAxes(const Ogre::Vector3& first, const Ogre::Vector3& second) override;
};

}
