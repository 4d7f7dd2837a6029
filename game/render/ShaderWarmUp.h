#pragma once

#include <OgreString.h>

namespace Ogre {
class OverlaySystem;
class RenderWindow;
}

namespace Solvane {

// The driver compiles a shader and a state the first time it draws them: otherwise that is
// the player's entry, the first shot, the first explosion, each a frame of a tenth of a second
// or more on a machine that never drew the game. These draw once into the back buffer of
// `window`, the format the play draws into, and swap nothing: the player sees none of it.
// With `bloomCompositor` (high quality) they draw through the bloom as well, checking its chain
// on the way (checkCompositor), and leave no chain on the window.

// Before the title: the scripts' materials whose passes have GPU programs, then the check of
// what the engine linked as it drew them (checkShaderLinks).
void warmUpPrograms(Ogre::RenderWindow* window, const Ogre::String& bloomCompositor);

// Before a stage's first frame: everything the play can show, each mesh with its materials,
// each particle template, each overlay, and each other material of the scripts on a plane and
// on a billboard. The sky boxes are not: the stage draws its own from its first frame; nor is
// what is held back from loading until a scene shows it. Once the driver has what it
// compiled, again costs a few milliseconds.
void warmUpPlay(Ogre::RenderWindow* window, Ogre::OverlaySystem* overlays, const Ogre::String& bloomCompositor);

}
