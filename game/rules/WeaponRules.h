#pragma once

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreString.h>
#include <OgreVector.h>

#include <vector>

// The player's weapons as numbers and plain functions: the charge bands and glow, the lock-on,
// the lead of the single shot, the spread, the homing volley and the feather salvo.
// SVMyCharacter creates the shots these describe.
namespace Solvane {

// Seconds of cooldown each shot leaves.
constexpr float kSingleCooldown = 0.15f;
constexpr float kSpreadCooldown = 0.3f;
constexpr float kIonCooldown = 0.5f;
constexpr float kFeatherCooldown = 0.1f;
constexpr float kChargeCap = 10;

// The shot a release fires by the charge reached: single up to 1 s, spread up to 2.5 s, ion
// above. The bands overlap above 0.5 s; the single shot is tried first and wins.
enum class ChargeShot { None, Single, Spread, Ion };
ChargeShot chargeShotFor(float charge);

// The glow while the shot input is held: off up to 0.5 s, a green shimmer above, white and
// blue (with the charge sound) above 2.5 s.
enum class ChargeGlow { Off, Charging, Full };
ChargeGlow chargeGlowFor(float charge);
struct GlowLook {
    Ogre::ColourValue start;
    Ogre::ColourValue end;
    float emissionRate;
};
GlowLook glowLook(ChargeGlow glow);

// Lock-on: enemies within 500 of the muzzle, by how well they line up with the facing.
constexpr float kLockOnRange = 500;
constexpr float kLockOnAlignment = 0.95f;
struct LockOnTarget {
    Ogre::String name;
    Ogre::Vector3 position;
};
struct LockOnCandidate {
    float alignment;
    Ogre::String name;
};
// Best aligned first; equal alignments by name, descending.
std::vector<LockOnCandidate> lockOnCandidates(const Ogre::Vector3& playerPosition, const Ogre::Vector3& facing,
                                              const Ogre::Vector3& muzzleOffset,
                                              const std::vector<LockOnTarget>& targets);
// The first candidate is locked on when it lines up strictly better than 0.95.
bool isLockedOn(const std::vector<LockOnCandidate>& candidates);
// The orientation that looks along `aim` (normalised) and keeps the world's up.
Ogre::Quaternion aimOrientation(const Ogre::Vector3& aim);

// The single shot leads a target: 600 along the aim plus the target's velocity, unless that
// leaves less than 300 along the aim.
Ogre::Vector3 singleShotVelocity(const Ogre::Vector3& aim, const Ogre::Vector3& targetVelocity);
constexpr float kBlasterSpeed = 600;
constexpr float kIonSpeed = 500;
constexpr float kSpreadSpeed = 500;
constexpr float kIonRecoil = -50000;

// The five blaster shots of the spread, fanned about the world's vertical.
struct SpreadShot {
    float turnRadians;
    float offset[3];
};
constexpr SpreadShot kSpreadShots[] = {
    {-0.1f, {-4, 0, 5}}, {-0.02f, {-2, 0, 7}}, {0, {0, 0, 10}}, {0.02f, {2, 0, 7}}, {0.1f, {4, 0, 5}},
};

// Thunder mode: its price in energy, how long it lasts and how long it shields.
constexpr float kThunderEnergy = 100;
constexpr float kThunderSeconds = 5;
constexpr float kThunderInvincibility = 6;

// The feather salvo, four shots sideways; the first two are turned over.
struct FeatherShot {
    float yawDegrees;
    bool flipped;
};
constexpr FeatherShot kFeatherShots[] = {{70, true}, {50, true}, {-50, false}, {-70, false}};
constexpr float kFeatherOffset = 15;
constexpr float kFeatherSpeed = 350;

// Homing volley: more than five stocked, at most ten per volley.
constexpr int kHomingVolleyThreshold = 5;
constexpr int kHomingVolleyMax = 10;
constexpr float kHomingOversizeCooldown = 1;
constexpr float kHomingOffset = 20;
constexpr float kHomingSpeed = 200;
// Yaw of the k-th shot of a volley: 0, 11, −11, 22, −22, ...
float homingYawDegrees(int k);
// Targets of a volley of `count` shots: round the candidates in front (best first), back to
// the best one at the first that is not in front; "" for every shot when there is none.
std::vector<Ogre::String> volleyTargets(const std::vector<LockOnCandidate>& candidates, int count);

}
