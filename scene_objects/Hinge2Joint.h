#pragma once

#include "scene_objects/Joint.h"

namespace SceneObjects {

// A steering axis and a wheel axis through an anchor; ODE takes it only between two bodies.
class Hinge2Joint : public Joint {
public:
    Hinge2Joint(JointType type, ApplicationObject* first, ApplicationObject* second);
    void setAnchor(const Ogre::Vector3& anchor) override;
    void setAxes(const Ogre::Vector3& first, const Ogre::Vector3& second) override;
};

}
