#include "game/rules/ShotRules.h"

#include <OgreQuaternion.h>

#include <cmath>

namespace Solvane {

const char* const kBlasterHit = "blaster/hit";
const char* const kThunderHit = "thunder/hit";
const char* const kEnemyHomingHit = "enemy_homing/hit";

namespace {
constexpr float kProbeRadians = 0.1f;
constexpr float kTurnRate = 2;
constexpr float kPitchDeadBand = 0.02f;
}

Ogre::Vector3 homingTurnRate(const Ogre::Vector3& forward, const Ogre::Vector3& offset)
{
    // The probes turn the forward direction about the world's axes, not the shot's own.
    const Ogre::Vector3 yawMinus = Ogre::Quaternion(Ogre::Radian(-kProbeRadians), Ogre::Vector3::UNIT_Y) * forward;
    const Ogre::Vector3 yawPlus = Ogre::Quaternion(Ogre::Radian(kProbeRadians), Ogre::Vector3::UNIT_Y) * forward;
    const float yaw = yawPlus.dotProduct(offset) >= yawMinus.dotProduct(offset) ? kTurnRate : -kTurnRate;

    const Ogre::Vector3 pitchPlus = Ogre::Quaternion(Ogre::Radian(kProbeRadians), Ogre::Vector3::UNIT_X) * forward;
    const Ogre::Vector3 pitchMinus = Ogre::Quaternion(Ogre::Radian(-kProbeRadians), Ogre::Vector3::UNIT_X) * forward;
    const float plus = pitchPlus.dotProduct(offset);
    const float minus = pitchMinus.dotProduct(offset);
    // The band is on the unnormalised products: narrower in angle the farther the target.
    float pitch = 0;
    if (std::fabs(plus - minus) > kPitchDeadBand)
        pitch = minus < plus ? kTurnRate : -kTurnRate;
    return Ogre::Vector3(pitch, yaw, 0);
}

Ogre::Vector3 missilePullDirection(const Ogre::Vector3& forward, const Ogre::Vector3& missile,
                                   const Ogre::Vector3* player)
{
    if (!player)
        return forward;
    // A missile at the player's very centre gets no direction, and so no push.
    return (*player - missile).normalisedCopy();
}

}
