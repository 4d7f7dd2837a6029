/*
 * Turns a formation row into calls on SVActionFrameListener's templated spawnRing and spawnLine.
 * withKind maps the runtime EnemyKind to a null pointer of that class, and the generic lambdas in
 * spawnRingOf and spawnLineOf recover the class from the pointer's type. This lets one switch
 * choose the template argument for every shape. spawnFormation resolves the level, then issues one
 * ring, one line, or one line per leg of the square, cross or pinwheel table.
 */
#include "game/stages/FormationSpawner.h"

#include "game/actors/enemies/EnemyBaller.h"
#include "game/actors/enemies/EnemyBoss.h"
#include "game/actors/enemies/EnemyChakram.h"
#include "game/actors/enemies/EnemyCuber.h"
#include "game/actors/enemies/EnemySnake.h"
#include "game/actors/enemies/EnemySpear.h"
#include "game/actors/enemies/EnemyStar.h"
#include "game/actors/enemies/EnemyTriangler.h"
#include "game/scenes/SVActionFrameListener.h"

#include <OgreMath.h>

#include <type_traits>

namespace Solvane {
namespace stages {

namespace {

// One leg of a square, cross or pinwheel: from a to b, with its yaw. Square and cross legs
// are multiples of the formation's size (x, z) and take their heights from the row.
struct Leg {
    float ax, az, bx, bz;
    float yaw;
};
// The four sides of the square with yaws of 0, 90, 180 and 270. With size 100, the first side runs
// from (100, y, 100) to (-100, y, 100).
constexpr Leg kSquareLegs[] = {
    {1, 1, -1, 1, 0}, {-1, 1, -1, -1, 90}, {-1, -1, 1, -1, 180}, {1, -1, 1, 1, 270}};
// The two diagonals of the square, with yaws of 0 and 180.
constexpr Leg kCrossLegs[] = {{1, 1, -1, -1, 0}, {1, -1, -1, 1, 180}};
// The pinwheel's legs are fixed points, from height 30 down to 20.
constexpr Leg kPinwheelLegs[] = {
    {300, 300, -400, 400, 0}, {-300, 300, -400, -400, 90}, {-300, -300, 400, -400, 180}, {300, -300, 400, 400, 270}};
constexpr float kPinwheelFromHeight = 30;
constexpr float kPinwheelToHeight = 20;

// Calls f with a null pointer of the kind's class, so that one switch serves every formation.
template <class F>
void withKind(EnemyKind kind, F&& f)
{
    // A kind outside these cases calls f not at all, so nothing spawns.
    switch (kind) {
    case EnemyKind::Baller: f(static_cast<EnemyBaller*>(nullptr)); break;
    case EnemyKind::Cuber: f(static_cast<EnemyCuber*>(nullptr)); break;
    case EnemyKind::Triangler: f(static_cast<EnemyTriangler*>(nullptr)); break;
    case EnemyKind::Spear: f(static_cast<EnemySpear*>(nullptr)); break;
    case EnemyKind::Chakram: f(static_cast<EnemyChakram*>(nullptr)); break;
    case EnemyKind::Snake: f(static_cast<EnemySnake*>(nullptr)); break;
    case EnemyKind::Star: f(static_cast<EnemyStar*>(nullptr)); break;
    case EnemyKind::Boss: f(static_cast<EnemyBoss*>(nullptr)); break;
    }
}

}

Ogre::Quaternion yawDegrees(float degrees)
{
    // Degrees become radians before building the rotation about +Y; 90 gives about 1.5708.
    return Ogre::Quaternion(Ogre::Radian(degrees * Ogre::Math::fDeg2Rad), Ogre::Vector3::UNIT_Y);
}

Ogre::Vector3 toVector(const StagePoint& point)
{
    return Ogre::Vector3(point.x, point.y, point.z);
}

void spawnRingOf(SVActionFrameListener& scene, EnemyKind kind, const Ogre::Vector3& centre, Ogre::Real radius,
                 const Ogre::Quaternion& orientation, int count, int level)
{
    // The pointer only carries a type and is never dereferenced.
    withKind(kind, [&](auto* kindTag) {
        using T = std::remove_pointer_t<decltype(kindTag)>;
        scene.spawnRing<T>(centre, radius, orientation, count, level);
    });
}

void spawnLineOf(SVActionFrameListener& scene, EnemyKind kind, const Ogre::Vector3& start, const Ogre::Vector3& end,
                 const Ogre::Quaternion& orientation, int count, int level)
{
    withKind(kind, [&](auto* kindTag) {
        using T = std::remove_pointer_t<decltype(kindTag)>;
        scene.spawnLine<T>(start, end, orientation, count, level);
    });
}

void spawnFormation(SVActionFrameListener& scene, const Formation& f, int stageLevel)
{
    // The kStageLevel marker means the row defers to the stage's own level.
    const int level = f.level == kStageLevel ? stageLevel : f.level;
    const float s = f.size;
    switch (f.shape) {
    case FormationShape::Ring:
        // For a ring, a is the centre and size is the radius.
        spawnRingOf(scene, f.kind, toVector(f.a), f.size, yawDegrees(f.yawDegrees), f.count, level);
        break;
    case FormationShape::Line:
        spawnLineOf(scene, f.kind, toVector(f.a), toVector(f.b), yawDegrees(f.yawDegrees), f.count, level);
        break;
    case FormationShape::Square:
        for (const Leg& leg : kSquareLegs)
            spawnLineOf(scene, f.kind, Ogre::Vector3(leg.ax * s, f.a.y, leg.az * s),
                        Ogre::Vector3(leg.bx * s, f.a.y, leg.bz * s), yawDegrees(leg.yaw), f.count, level);
        break;
    case FormationShape::Cross:
        for (const Leg& leg : kCrossLegs)
            spawnLineOf(scene, f.kind, Ogre::Vector3(leg.ax * s, f.a.y, leg.az * s),
                        Ogre::Vector3(leg.bx * s, f.b.y, leg.bz * s), yawDegrees(leg.yaw), f.count, level);
        break;
    case FormationShape::Pinwheel:
        for (const Leg& leg : kPinwheelLegs)
            spawnLineOf(scene, f.kind, Ogre::Vector3(leg.ax, kPinwheelFromHeight, leg.az),
                        Ogre::Vector3(leg.bx, kPinwheelToHeight, leg.bz), yawDegrees(leg.yaw), f.count, level);
        break;
    }
}

}
}
