#pragma once

#include "game/stages/StageSpec.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace Solvane {

class SVActionFrameListener;

namespace stages {

// An orientation of `degrees` about +Y.
Ogre::Quaternion yawDegrees(float degrees);
Ogre::Vector3 toVector(const StagePoint& point);

// One ring or line of the given kind through the scene's formation operations.
void spawnRingOf(SVActionFrameListener& scene, EnemyKind kind, const Ogre::Vector3& centre, Ogre::Real radius,
                 const Ogre::Quaternion& orientation, int count, int level);
void spawnLineOf(SVActionFrameListener& scene, EnemyKind kind, const Ogre::Vector3& start, const Ogre::Vector3& end,
                 const Ogre::Quaternion& orientation, int count, int level);

// One formation of a milestone pattern: its rings and lines in the notation's order, one
// call each, with the row's level or else the stage's.
void spawnFormation(SVActionFrameListener& scene, const Formation& formation, int stageLevel);

}
}
