#pragma once

#include "scene_objects/ApplicationObject.h"

namespace SceneObjects {

// A block showing "cube.mesh" (edge 100) scaled to its full edge lengths.
class Box : public ApplicationObject {
public:
    Box(const Ogre::String& name, Ogre::Real x, Ogre::Real y, Ogre::Real z);
    void setUp(const Ogre::String& name) override;
    using ApplicationObject::notifyCollided;
    void notifyCollided(ApplicationObject* other, const ContactInfo& contact) override;

protected:
    Ogre::Vector3 size;
};

}
