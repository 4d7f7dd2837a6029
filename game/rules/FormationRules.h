#pragma once

#include <OgreVector.h>

#include <vector>

// Where a formation may put its enemies, without the engine.
namespace Solvane {
namespace rules {

// No enemy is placed closer than this to another one.
constexpr Ogre::Real kFormationSpacing = 25;

// count points from start towards end, one step of (end − start) ÷ count apart; the last
// stops one step short of end. None for a count below 1.
std::vector<Ogre::Vector3> linePoints(const Ogre::Vector3& start, const Ogre::Vector3& end, int count);

// count points on a circle about +Y at the centre's height, the first at +Z, whole degrees
// (360 ÷ count, truncated) apart. None for a count below 1.
std::vector<Ogre::Vector3> ringPoints(const Ogre::Vector3& centre, Ogre::Real radius, int count);

// Only the central square, whose half-width is half the wall distance, receives enemies;
// its edges do not. The height is not tested.
bool insideCentralSquare(const Ogre::Vector3& point, Ogre::Real fieldSize);

// An enemy strictly closer than the spacing blocks the point.
bool blocksFormationPoint(const Ogre::Vector3& enemy, const Ogre::Vector3& point);

}
}
