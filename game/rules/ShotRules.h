#pragma once

#include <OgreVector.h>

// What the shot classes share, as numbers and plain functions: one row of values per kind,
// the homing shot's steering and the boss missile's pull.
namespace Solvane {

enum class ShotMass { Sphere, Box };

struct ShotSpec {
    const char* trail;      // particle template on the shot's own node
    const char* fire;       // launch effect left where the shot starts, or null
    float lifetime;
    float damage;
    ShotMass massShape;
    float density;
    float size[3];          // sphere: radius in size[0]; box: full edges along x, y, z
    float restitution;
    float velocityThreshold;
    float softness;
};

enum ShotKind {
    kShotBlaster,
    kShotIon,
    kShotFeather,
    kShotHoming,
    kEnemyShotHoming,
    kEnemyShotTail,
    kShootingStar,
    kShotKinds
};

constexpr ShotSpec kShotSpecs[kShotKinds] = {
    {"blaster/shot", "blaster/fire", 2, 10, ShotMass::Sphere, 0.2f, {1, 0, 0}, 0.7f, 0.1f, 0.01f},
    {"ion/shot", "ion/fire", 3, 10, ShotMass::Sphere, 3, {15, 0, 0}, 0.7f, 0.1f, 0.5f},
    {"feather/shot", nullptr, 0.5f, 50, ShotMass::Box, 0.001f, {2, 8, 2}, 0.7f, 0.1f, 0.01f},
    {"homing/shot", "blaster/fire", 2, 10, ShotMass::Sphere, 2, {0.1f, 0, 0}, 0, 0, 0.5f},
    {"enemy_homing/shot", "enemy_homing/fire", 5, 0, ShotMass::Sphere, 0.02f, {1, 0, 0}, 0.7f, 0.1f, 0.01f},
    {"enemy_tail/shot", nullptr, 10, 0, ShotMass::Sphere, 0.02f, {5, 0, 0}, 0.7f, 0.1f, 0.05f},
    {"sky/shooting_star", nullptr, 30, 10, ShotMass::Sphere, 5, {5, 0, 0}, 0.7f, 0.1f, 10},
};

// Impact templates of the shots that show one.
extern const char* const kBlasterHit;
extern const char* const kThunderHit;
extern const char* const kEnemyHomingHit;

// An ion shot passes through this many counted contacts; the next one ends it.
constexpr float kIonPierceCount = 50;
// A spent shot lingers this long (its impact effect plays out) before it is removed.
constexpr float kSpentShotSeconds = 1;

// The homing shot's turn for one step: a world-frame angular velocity (X, Y, 0). `forward` is
// the shot's +Z in world space, `offset` the target minus the shot, not normalised.
Ogre::Vector3 homingTurnRate(const Ogre::Vector3& forward, const Ogre::Vector3& offset);

// Thrust along the shot's own +Z, and the drag factor on its velocity.
constexpr float kHomingThrust = 500;
constexpr float kHomingDrag = 1.5f;

// The boss missile pushes towards the player, or along its own forward without one.
Ogre::Vector3 missilePullDirection(const Ogre::Vector3& forward, const Ogre::Vector3& missile,
                                   const Ogre::Vector3* player);
constexpr float kMissilePull = 300;
constexpr float kMissileDrag = 3;
constexpr float kTailDrag = 3;

}
