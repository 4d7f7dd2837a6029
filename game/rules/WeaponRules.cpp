/*
 * Turns charge time, enemy positions and aim into plain values: which shot a release fires, how
 * the glow looks, which enemies are candidates and where a volley goes. lockOnCandidates builds
 * the best-first list that isLockedOn and volleyTargets both read, so both depend on that order.
 */
#include "game/rules/WeaponRules.h"

#include <algorithm>
#include <cmath>

namespace Solvane {

ChargeShot chargeShotFor(float charge)
{
    // A charge of 0 or less matches no band and falls through to None.
    if (charge > 0 && charge <= 1)
        return ChargeShot::Single;
    if (charge > 0.5f && charge <= 2.5f)
        return ChargeShot::Spread;
    if (charge > 2.5f)
        return ChargeShot::Ion;
    return ChargeShot::None;
}

ChargeGlow chargeGlowFor(float charge)
{
    if (charge > 2.5f)
        return ChargeGlow::Full;
    if (charge > 0.5f)
        return ChargeGlow::Charging;
    return ChargeGlow::Off;
}

GlowLook glowLook(ChargeGlow glow)
{
    if (glow == ChargeGlow::Full)
        return {Ogre::ColourValue(1, 1, 1, 0.1f), Ogre::ColourValue(0.1f, 0.3f, 1, 0.1f), 10};
    return {Ogre::ColourValue(0.1f, 0.9f, 0.2f, 0.1f), Ogre::ColourValue(0.3f, 0.7f, 0.4f, 0.1f), 3};
}

std::vector<LockOnCandidate> lockOnCandidates(const Ogre::Vector3& playerPosition, const Ogre::Vector3& facing,
                                              const Ogre::Vector3& muzzleOffset,
                                              const std::vector<LockOnTarget>& targets)
{
    std::vector<LockOnCandidate> candidates;
    for (const LockOnTarget& target : targets) {
        const Ogre::Vector3 r = target.position - playerPosition - muzzleOffset;
        if (r.length() < kLockOnRange)
            candidates.push_back({r.normalisedCopy().dotProduct(facing), target.name});
    }
    std::sort(candidates.begin(), candidates.end(), [](const LockOnCandidate& a, const LockOnCandidate& b) {
        if (a.alignment != b.alignment)
            return a.alignment > b.alignment;
        return a.name > b.name;
    });
    return candidates;
}

bool isLockedOn(const std::vector<LockOnCandidate>& candidates)
{
    return !candidates.empty() && candidates.front().alignment > kLockOnAlignment;
}

Ogre::Quaternion aimOrientation(const Ogre::Vector3& aim)
{
    // Turning the aim 90 degrees about Y gives a horizontal side axis. It becomes the x axis of
    // the basis with world Y as up and the aim as z.
    const Ogre::Vector3 side = Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y) * aim;
    return Ogre::Quaternion(side, Ogre::Vector3::UNIT_Y, aim);
}

Ogre::Vector3 singleShotVelocity(const Ogre::Vector3& aim, const Ogre::Vector3& targetVelocity)
{
    const Ogre::Vector3 led = aim * kBlasterSpeed + targetVelocity;
    // A target closing in faster than 300 along the aim is not led.
    if (led.dotProduct(aim) < kBlasterSpeed / 2)
        return aim * kBlasterSpeed;
    return led;
}

float homingYawDegrees(int k)
{
    if (k == 0)
        return 0;
    // Integer division pairs the shots: k = 1 and 2 give 11, and k = 3 and 4 give 22. Odd k turns
    // one way, even k the other.
    const float angle = 11.0f * float((k + 1) / 2);
    return k % 2 == 1 ? angle : -angle;
}

std::vector<Ogre::String> volleyTargets(const std::vector<LockOnCandidate>& candidates, int count)
{
    // A negative count is treated as 0.
    std::vector<Ogre::String> targets(std::max(0, count));
    if (candidates.empty())
        return targets;
    std::size_t j = 0;
    for (Ogre::String& target : targets) {
        if (j >= candidates.size())
            j = 0;
        // The list is sorted best first, so once one candidate is below 0.95 all later ones are
        // too. Two in front and a count of 5 give targets 0, 1, 0, 1, 0. Exactly 0.95 still counts
        // as in front here.
        if (candidates[j].alignment < kLockOnAlignment)
            j = 0;
        target = candidates[j].name;
        ++j;
    }
    return targets;
}

}
