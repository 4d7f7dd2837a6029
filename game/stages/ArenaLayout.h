#pragma once

#include <OgreColourValue.h>
#include <OgrePrerequisites.h>

// What every stage's arena shares, apart from the rows of StageTables.h. The stage floor
// benchmark builds its arena from these too, so that it draws what the game draws.
namespace Solvane {
namespace stages {

inline const Ogre::ColourValue kArenaAmbient(0.2f, 0.2f, 0.2f, 1.0f);
constexpr Ogre::Real kSkyDistance = 5000;
constexpr Ogre::Real kFloorHeight = -30;
// Radians: the floor lies down by it about -X, walls 1 and 2 stand turned by it about +Y.
constexpr Ogre::Real kQuarterTurn = 1.5708f;
// Worn by the floor and by the walls where they are shown.
constexpr const char* kArenaMaterial = "border/TWOSIDE";

// The four walls, in the order they are made, at (x, 0, z) times the field size.
struct ArenaWall {
    const char* name;
    float x, z;
    bool turned;  // a quarter turn about +Y
};
constexpr ArenaWall kArenaWalls[] = {
    {"wall1", 1, 0, true}, {"wall2", -1, 0, true}, {"wall3", 0, 1, false}, {"wall4", 0, -1, false}};

}
}
