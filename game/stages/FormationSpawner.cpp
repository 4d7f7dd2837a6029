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

namespace Solvane {
namespace stages {

namespace {

// One leg of a square, cross or pinwheel: from a to b, with its yaw. Square and cross legs
// are multiples of the formation's size (x, z) and take their heights from the row.
struct Leg {
    float ax, az, bx, bz;
    float yaw;
};
constexpr Leg kSquareLegs[] = {
    {1, 1, -1, 1, 0}, {-1, 1, -1, -1, 90}, {-1, -1, 1, -1, 180}, {1, -1, 1, 1, 270}};
constexpr Leg kCrossLegs[] = {{1, 1, -1, -1, 0}, {1, -1, -1, 1, 180}};
// The pinwheel's legs are fixed points, from height 30 down to 20.
constexpr Leg kPinwheelLegs[] = {
    {300, 300, -400, 400, 0}, {-300, 300, -400, -400, 90}, {-300, -300, 400, -400, 180}, {300, -300, 400, 400, 270}};
constexpr float kPinwheelFromHeight = 30;
constexpr float kPinwheelToHeight = 20;

template <class T>
void ring(SVActionFrameListener& scene, const Ogre::Vector3& centre, Ogre::Real radius,
          const Ogre::Quaternion& orientation, int count, int level)
{
    scene.spawnRing<T>(centre, radius, orientation, count, level);
}

template <class T>
void line(SVActionFrameListener& scene, const Ogre::Vector3& start, const Ogre::Vector3& end,
          const Ogre::Quaternion& orientation, int count, int level)
{
    scene.spawnLine<T>(start, end, orientation, count, level);
}

}

Ogre::Quaternion yawDegrees(float degrees)
{
    return Ogre::Quaternion(Ogre::Radian(degrees * Ogre::Math::fDeg2Rad), Ogre::Vector3::UNIT_Y);
}

Ogre::Vector3 toVector(const StagePoint& point)
{
    return Ogre::Vector3(point.x, point.y, point.z);
}

void spawnRingOf(SVActionFrameListener& scene, EnemyKind kind, const Ogre::Vector3& centre, Ogre::Real radius,
                 const Ogre::Quaternion& orientation, int count, int level)
{
    switch (kind) {
    case EnemyKind::Baller: ring<EnemyBaller>(scene, centre, radius, orientation, count, level); break;
    case EnemyKind::Cuber: ring<EnemyCuber>(scene, centre, radius, orientation, count, level); break;
    case EnemyKind::Triangler: ring<EnemyTriangler>(scene, centre, radius, orientation, count, level); break;
    case EnemyKind::Spear: ring<EnemySpear>(scene, centre, radius, orientation, count, level); break;
    case EnemyKind::Chakram: ring<EnemyChakram>(scene, centre, radius, orientation, count, level); break;
    case EnemyKind::Snake: ring<EnemySnake>(scene, centre, radius, orientation, count, level); break;
    case EnemyKind::Star: ring<EnemyStar>(scene, centre, radius, orientation, count, level); break;
    case EnemyKind::Boss: ring<EnemyBoss>(scene, centre, radius, orientation, count, level); break;
    }
}

void spawnLineOf(SVActionFrameListener& scene, EnemyKind kind, const Ogre::Vector3& start, const Ogre::Vector3& end,
                 const Ogre::Quaternion& orientation, int count, int level)
{
    switch (kind) {
    case EnemyKind::Baller: line<EnemyBaller>(scene, start, end, orientation, count, level); break;
    case EnemyKind::Cuber: line<EnemyCuber>(scene, start, end, orientation, count, level); break;
    case EnemyKind::Triangler: line<EnemyTriangler>(scene, start, end, orientation, count, level); break;
    case EnemyKind::Spear: line<EnemySpear>(scene, start, end, orientation, count, level); break;
    case EnemyKind::Chakram: line<EnemyChakram>(scene, start, end, orientation, count, level); break;
    case EnemyKind::Snake: line<EnemySnake>(scene, start, end, orientation, count, level); break;
    case EnemyKind::Star: line<EnemyStar>(scene, start, end, orientation, count, level); break;
    case EnemyKind::Boss: line<EnemyBoss>(scene, start, end, orientation, count, level); break;
    }
}

void spawnFormation(SVActionFrameListener& scene, const Formation& f, int stageLevel)
{
    const int level = f.level == kStageLevel ? stageLevel : f.level;
    const float s = f.size;
    switch (f.shape) {
    case FormationShape::Ring:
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
