/*
 * Computes enemy tuning from random draws and levels, the pulls of stars and bosses on the player,
 * and steering and upright-orientation helpers. The functions keep no state, and the caller
 * supplies every draw. Each draw is reduced by a remainder, so a negative draw gives a negative
 * remainder and falls outside the ranges noted here.
 */
#include "game/rules/EnemyRules.h"

#include <OgreMath.h>

#include <cmath>

namespace Solvane {

namespace {
constexpr Ogre::Real kProbeAngle = 0.1f;
// Not pi: the turn that flips an upside-down orientation back.
constexpr Ogre::Real kHalfTurn = 3.1416f;
}

int capEnemyLevel(int level)
{
    return level > kMaxEnemyLevel ? kMaxEnemyLevel : level;
}

// The products are formed in integers before the real constant joins them.
Ogre::Real chaserThrust(const ChaserSpec& spec, int r1, int level)
{
    // r1 27 at level 3 gives 7 × 3 = 21, plus the spec's base thrust.
    const int scaled = (r1 % 10) * level;
    return Ogre::Real(scaled) + Ogre::Real(spec.baseThrust);
}

Ogre::Radian chaserSkew(int r3)
{
    // For r3 from 0 upward the skew runs from 1 rad down to −0.99 rad; r3 150 gives −0.5.
    return Ogre::Radian(Ogre::Real(1 - (r3 % 200) * 0.01));
}

Ogre::Real chaserTurnRate(const ChaserSpec& spec, int r4)
{
    // r4 % 100 picks one of a hundred steps of turnStep above turnBase.
    return Ogre::Real(r4 % 100) * spec.turnStep + spec.turnBase;
}

Ogre::Real trianglerTurnRate(int level)
{
    // Level 4 turns at 1.2.
    return Ogre::Real(1 + 0.05 * level);
}

Ogre::Real trianglerDashForce(int level)
{
    // Level 2 gives 30700.
    return Ogre::Real(350 * level + 30000);
}

Ogre::Real spearThrust(int r, int level)
{
    // From 100 up to 100 + 4 × level.
    return Ogre::Real((r % 5) * level + 100);
}

Ogre::Vector3 spearRandomTarget(int rx, int rz)
{
    // Each coordinate lies in −399 to 400 for a non-negative draw, on the y = 0 plane.
    return Ogre::Vector3(Ogre::Real(400 - rx % 800), 0, Ogre::Real(400 - rz % 800));
}

bool spearChasesPlayer(int g)
{
    // One value of g in ten sends the spear at the player.
    return g % 10 == 0;
}

std::optional<Ogre::Vector3> starPull(const Ogre::Vector3& star, const Ogre::Vector3& player)
{
    Ogre::Vector3 towards = star - player;
    const Ogre::Real distance = towards.length();
    // The pull is the strength over the distance, applied only strictly between 0 and
    // kStarPullRange. The negated comparisons also reject a NaN distance.
    towards.normalise();
    // At the centre the law has no direction and an infinite size.
    if (!(distance > 0) || !std::isfinite(distance) || !(distance < kStarPullRange))
        return std::nullopt;
    return (kStarPullStrength / distance) * towards;
}

Ogre::Real snakeTurnRate(int r)
{
    // From 1 up to 1.495 for non-negative r.
    return Ogre::Real((r % 100) * 0.005 + 1);
}

bool snakeAttacks(Ogre::Real distance, Ogre::Real facing)
{
    return distance < 200 && facing > 0.8f;
}

Ogre::Real probeYawRate(const Ogre::Quaternion& orientation, const Ogre::Vector3& goal, Ogre::Real rate)
{
    const Ogre::Vector3 forward = orientation * Ogre::Vector3::UNIT_Z;
    // Compares the goal against the heading turned 0.1 rad each way about Y and picks the side
    // with the larger dot product. A tie goes to +rate.
    const Ogre::Vector3 minus = Ogre::Quaternion(Ogre::Radian(-kProbeAngle), Ogre::Vector3::UNIT_Y) * forward;
    const Ogre::Vector3 plus = Ogre::Quaternion(Ogre::Radian(kProbeAngle), Ogre::Vector3::UNIT_Y) * forward;
    return plus.dotProduct(goal) < minus.dotProduct(goal) ? -rate : rate;
}

std::optional<Ogre::Quaternion> uprightOrientation(const Ogre::Quaternion& current)
{
    // Yaw stays in radians and pitch is taken in degrees. Only a pitch of exactly 0 or ±180 gives
    // a result; any other pitch gives nullopt.
    const Ogre::Real yaw = current.getYaw(true).valueRadians();
    const Ogre::Real pitch = current.getPitch(true).valueRadians() * Ogre::Math::fRad2Deg;
    Ogre::Quaternion result;
    if (pitch == 180 || pitch == -180) {
        // Upside down: the yaw plus kHalfTurn about −Y.
        result.FromAngleAxis(Ogre::Radian(yaw + kHalfTurn), Ogre::Vector3::NEGATIVE_UNIT_Y);
        return result;
    }
    if (pitch != 0)
        return std::nullopt;
    result.FromAngleAxis(Ogre::Radian(yaw), Ogre::Vector3::UNIT_Y);
    return result;
}

const BossBuild& bossBuild(int level)
{
    // Levels above 3 take entry 4 and levels below 1 take entry 0; levels 1 to 3 index directly.
    if (level > 3)
        return kBossBuilds[4];
    if (level < 1)
        return kBossBuilds[0];
    return kBossBuilds[level];
}

Ogre::Real bossDensity(Ogre::Real radius)
{
    // 0.01 over radius³/1000: radius 10 gives 0.01, radius 20 gives 0.00125.
    return 0.01f / (4 * radius * radius * radius / 4000);
}

int bossVolleyInterval(int r)
{
    // From 1 to 4 for non-negative r.
    return r % 4 + 1;
}

std::optional<Ogre::Vector3> bossPull(const Ogre::Vector3& boss, const Ogre::Vector3& player)
{
    Ogre::Vector3 towards = boss - player;
    const Ogre::Real distance = towards.length();
    towards.normalise();
    // Unlike the star's pull, this one has the same size at any distance inside kBossPullRange; a
    // NaN distance gives nullopt.
    if (!(distance < kBossPullRange))
        return std::nullopt;
    return kBossPullStrength * towards;
}

}
