#pragma once

#include <OgreString.h>

namespace Ogre {
class Entity;
class SceneManager;
}

namespace Solvane {

// Loads that end the game naming the damaged file, rather than with the reader's own words
// ("Corrupted stream?", "Could not open font face!"), which name none. A file that is not
// there at all is left to the engine's message, which names it.

// An entity of `mesh`, whose file is read here (if it is not yet) and named when it cannot be.
Ogre::Entity* createEntityOfMesh(Ogre::SceneManager* sceneManager, const Ogre::String& name,
                                 const Ogre::String& mesh);

// Makes the fonts that the overlays' texts use now, at set-up: a font is otherwise first made
// when its text is first drawn, deep into a scene, and a damaged font file would end the game
// there, after the play has begun.
void loadOverlayFonts();

}
