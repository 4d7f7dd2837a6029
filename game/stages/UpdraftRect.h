#pragma once

#include <OgrePrerequisites.h>

namespace Solvane {

// The x–z footprint of one updraft box, in world units; edges belong to it, height does not
// matter.
struct UpdraftRect {
    Ogre::Real maxX;
    Ogre::Real minX;
    Ogre::Real maxZ;
    Ogre::Real minZ;
};

}
