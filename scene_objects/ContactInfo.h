#pragma once

#include <OgrePrerequisites.h>
#include <OgreVector.h>

namespace SceneObjects {

// One contact, shared by both objects of a pair: the normal is the one ODE reports for
// (geometry of the testing object, geometry of the other), unreversed for the second.
struct ContactInfo {
    Ogre::Vector3 position;
    Ogre::Vector3 normal;
    Ogre::Real depth;
};

}
