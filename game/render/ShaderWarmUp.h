#pragma once

#include <OgreString.h>

namespace Ogre {
class OverlaySystem;
class RenderWindow;
}

namespace Solvane {

// Draws, once and before the play, everything the play can show: each mesh with its
// materials, each particle template, each overlay, each sky box, and each other material of
// the scripts on a plane and on a billboard; through `bloomCompositor` as well, when it is
// given (high quality). The driver compiles a shader and a state the first time it draws
// them: otherwise that is the first shot, the first explosion, the player's entry, each a
// frame of a tenth of a second or more. It draws into the back buffer of `window`, whose
// format the play draws into, and swaps nothing: the player sees none of it. The bloom's
// chain is checked on the way (checkCompositor), and no chain is left on the window; then
// what the engine linked as it drew (checkShaderLinks).
void warmUpShaders(Ogre::RenderWindow* window, Ogre::OverlaySystem* overlays, const Ogre::String& bloomCompositor);

}
