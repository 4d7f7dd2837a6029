/*
 * Computes where a formation's enemies may stand, as points along a line or around a ring. The
 * caller then filters each point with the central-square test and the spacing test against the
 * enemies already placed.
 */
#include "game/rules/FormationRules.h"

#include <OgreMath.h>
#include <OgreQuaternion.h>

#include <cmath>

namespace Solvane {
namespace rules {

std::vector<Ogre::Vector3> linePoints(const Ogre::Vector3& start, const Ogre::Vector3& end, int count)
{
    std::vector<Ogre::Vector3> points;
    if (count < 1)
        return points;
    // With count 4 from x = 0 to x = 100 the step is 25, giving 0, 25, 50 and 75.
    const Ogre::Vector3 step = (end - start) / Ogre::Real(count);
    for (int i = 0; i < count; ++i)
        points.push_back(start + step * Ogre::Real(i));
    return points;
}

std::vector<Ogre::Vector3> ringPoints(const Ogre::Vector3& centre, Ogre::Real radius, int count)
{
    std::vector<Ogre::Vector3> points;
    if (count < 1)
        return points;
    // Whole degrees: seven enemies stand 51° apart, not 51.43°.
    const int stepDegrees = 360 / count;
    for (int i = 0; i < count; ++i) {
        // The product stays an integer before the conversion to radians, so the lost fraction
        // shows at the end of the ring: with seven points the last stands at 306°, leaving 54°
        // back to the first.
        const Ogre::Radian angle(Ogre::Real(i * stepDegrees) * Ogre::Math::fDeg2Rad);
        const Ogre::Quaternion turn(angle, Ogre::Vector3::UNIT_Y);
        points.push_back(centre + turn * Ogre::Vector3(0, 0, radius));
    }
    return points;
}

bool insideCentralSquare(const Ogre::Vector3& point, Ogre::Real fieldSize)
{
    const Ogre::Real half = 0.5f * fieldSize;
    return std::fabs(point.x) < half && std::fabs(point.z) < half;
}

bool blocksFormationPoint(const Ogre::Vector3& enemy, const Ogre::Vector3& point)
{
    return enemy.distance(point) < kFormationSpacing;
}

}
}
