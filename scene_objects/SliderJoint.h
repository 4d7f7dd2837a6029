#pragma once

#include "scene_objects/Joint.h"

namespace SceneObjects {

// Lets the bodies slide along one axis: no anchor, the first axis only.
class SliderJoint : public Joint {
public:
    SliderJoint(JointType type, ApplicationObject* first, ApplicationObject* second);
    void setAnchor(const Ogre::Vector3& anchor) override;
    void setAxes(const Ogre::Vector3& first, const Ogre::Vector3& second) override;
};

}
