#pragma once

#include "scene_objects/ApplicationObject.h"

namespace SceneObjects {

// A bouncing sphere showing "sphere.mesh" (radius 100) scaled to its radius.
class Ball : public ApplicationObject {
public:
    Ball(const Ogre::String& name, Ogre::Real radius);
    void setUp(const Ogre::String& name) override;

protected:
    Ogre::Real radius;
};

}
