#pragma once

#include <OgreString.h>

#include <functional>

namespace Ogre {
class Viewport;
}

namespace Solvane {

// Builds `compositor`'s chain on `viewport`, lets `draw` draw the viewport through it, and
// takes the chain off again, so that the viewport is left as the scenes expect it: with no
// chain. A pass that names a texture the compositor does not define is otherwise found only
// when the first frame with the compositor is drawn, deep into a scene, and is named here by
// the script that defines the compositor. A compositor that is missing or not supported is
// left for the scenes, which play without it.
void checkCompositor(Ogre::Viewport* viewport, const Ogre::String& compositor,
                     const std::function<void()>& draw = {});

}
