#pragma once

#include <OgreString.h>

#include <string>

namespace Ogre {
class Entity;
class SceneManager;
}

namespace Solvane {

// Loads that end the game naming the damaged file, rather than with the reader's own words
// ("Corrupted stream?", "Could not open font face!", "Index out of bounds"), which name none,
// or with the file that uses it.

// An entity of `mesh`, whose file is read here (if it is not yet) and named when it cannot be.
Ogre::Entity* createEntityOfMesh(Ogre::SceneManager* sceneManager, const Ogre::String& name,
                                 const Ogre::String& mesh);

// Makes the fonts that the overlays' texts use now, at set-up: a font is otherwise first made
// when its text is first drawn, deep into a scene, and a damaged font file would end the game
// there, after the play has begun.
void loadOverlayFonts();

// The file, in the working directory, in which the build lists the data set's meshes.
extern const char* const kMeshListFile;

// The words that name a mesh file that cannot be read, and why.
Ogre::String unreadableMesh(const Ogre::String& mesh, const Ogre::String& group, const Ogre::String& why);

// Loads every mesh that `meshList` lists, then every other mesh of the resource groups, now,
// at set-up, with the skeleton each asks for: each file is read once, by the engine, into the
// mesh the scenes then show. A listed mesh that no group holds is otherwise found only as the
// stage that shows it is made. The engine reads a skeleton cut short without a word, and one
// it cannot read at all only leaves the mesh without its animations: either is otherwise
// found, if ever, as a stage makes the mesh, and blamed on the mesh.
void loadMeshes(const std::string& meshList = kMeshListFile);

}
