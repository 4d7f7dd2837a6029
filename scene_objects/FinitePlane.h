#pragma once

#include "scene_objects/ApplicationObject.h"

namespace SceneObjects {

// A static rectangle covering 2 width x 2 height in its local x-y plane, facing local +z,
// with a box 1 unit thick as its collision shape and no body. Arena floors and walls.
class FinitePlane : public ApplicationObject {
public:
    FinitePlane(const Ogre::String& name, Ogre::Real width, Ogre::Real height);
    ~FinitePlane() override;
    void setUp(const Ogre::String& name) override;

protected:
    Ogre::Real width;
    Ogre::Real height;
};

}
