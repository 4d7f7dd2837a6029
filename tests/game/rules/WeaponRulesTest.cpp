/*
 * Tests for the weapon rules, as free functions that take plain values and return results with no
 * shared state. They check how much charge picks which shot and glow and what each glow looks
 * like, and which targets become lock-on candidates and in what order. They check when the best
 * candidate counts as locked, how an aim turns into an orientation, and when a single shot adds
 * the target's velocity. Last come the yaw of each homing missile and how a volley's shots are
 * shared among the candidates in front.
 */
#include "game/rules/WeaponRules.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Solvane;

namespace {
// Vectors are compared one component at a time within 1e-3, so the rounding from quaternion
// rotation and normalised aims still passes.
void expectVector(const Ogre::Vector3& expected, const Ogre::Vector3& actual, float tolerance = 1e-3f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
// The name turns a ChargeShot into text for EXPECT_STREQ, so a failure shows a readable shot. "?"
// is returned for a value outside the four enumerators.
const char* shotName(ChargeShot shot)
{
    switch (shot) {
    case ChargeShot::None: return "none";
    case ChargeShot::Single: return "single";
    case ChargeShot::Spread: return "spread";
    case ChargeShot::Ion: return "ion";
    }
    return "?";
}
}

TEST(WeaponRules, ChargeBandsPickTheShotAndTheGlow)
{
    struct Case {
        float charge;
        const char* shot;
        ChargeGlow glow;
    };
    // The sampled charges put the shot edges at 0 (none), 1 (single up to it) and 2.5 (spread up
    // to it, ion above). The glow edges are 0.5 (Off up to it) and 2.5 (Full above it). Each edge
    // value stays in the lower band: 0.5 is Off and 1 is single.
    const Case cases[] = {
        {0, "none", ChargeGlow::Off},
        {0.01f, "single", ChargeGlow::Off},
        {0.5f, "single", ChargeGlow::Off},
        {0.51f, "single", ChargeGlow::Charging},
        {1, "single", ChargeGlow::Charging},
        {1.01f, "spread", ChargeGlow::Charging},
        {2.5f, "spread", ChargeGlow::Charging},
        {2.51f, "ion", ChargeGlow::Full},
        {10, "ion", ChargeGlow::Full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charge);
        EXPECT_STREQ(c.shot, shotName(chargeShotFor(c.charge)));
        EXPECT_EQ(c.glow, chargeGlowFor(c.charge));
    }
    // Each glow has one fixed look, checked exactly: colours at the start and end, all with alpha
    // 0.1, and an emission rate of 3 when Charging and 10 when Full.
    const GlowLook charging = glowLook(ChargeGlow::Charging);
    EXPECT_EQ(Ogre::ColourValue(0.1f, 0.9f, 0.2f, 0.1f), charging.start);
    EXPECT_EQ(Ogre::ColourValue(0.3f, 0.7f, 0.4f, 0.1f), charging.end);
    EXPECT_FLOAT_EQ(3, charging.emissionRate);
    const GlowLook full = glowLook(ChargeGlow::Full);
    EXPECT_EQ(Ogre::ColourValue(1, 1, 1, 0.1f), full.start);
    EXPECT_EQ(Ogre::ColourValue(0.1f, 0.3f, 1, 0.1f), full.end);
    EXPECT_FLOAT_EQ(10, full.emissionRate);
}

TEST(WeaponRules, LockOnCandidatesWithinRangeOfTheMuzzleBestAlignedFirst)
{
    // With the muzzle added, distances and directions are measured from (10, 0, 30). Facing is +Z,
    // so this test cannot show whether the muzzle offset turns with the facing.
    const Ogre::Vector3 player(10, 0, 20);
    const Ogre::Vector3 facing = Ogre::Vector3::UNIT_Z;
    const Ogre::Vector3 muzzle(0, 0, 10);
    const Ogre::Vector3 from = player + muzzle;
    const std::vector<LockOnTarget> targets = {
        {"enemy0", from + Ogre::Vector3(0, 0, 500)},       // exactly at the range: out
        {"enemy1", from + Ogre::Vector3(0, 0, 499.9f)},    // ahead
        {"enemy2", from + Ogre::Vector3(0, 0, 100)},       // ahead too: same alignment
        {"enemy3", from + Ogre::Vector3(100, 0, 100)},     // half right
        {"enemy4", from + Ogre::Vector3(0, 0, -200)},      // behind
    };
    // Alignment is the cosine between the facing and the direction to a target. enemy3 at (100, 0,
    // 100) gives 1/√2 ≈ 0.7071, and enemy4 straight behind gives -1.
    const std::vector<LockOnCandidate> candidates = lockOnCandidates(player, facing, muzzle, targets);
    // Range is strict: enemy0 at exactly 500 is dropped, leaving 4 of the 5.
    ASSERT_EQ(4u, candidates.size());
    // Equal alignments go by name, descending.
    EXPECT_EQ("enemy2", candidates[0].name);
    EXPECT_EQ("enemy1", candidates[1].name);
    EXPECT_FLOAT_EQ(1, candidates[0].alignment);
    EXPECT_EQ("enemy3", candidates[2].name);
    EXPECT_NEAR(std::sqrt(0.5f), candidates[2].alignment, 1e-5);
    EXPECT_EQ("enemy4", candidates[3].name);
    EXPECT_FLOAT_EQ(-1, candidates[3].alignment);
}

TEST(WeaponRules, LockOnNeedsTheBestAlignmentStrictlyAboveThreshold)
{
    struct Case {
        std::vector<LockOnCandidate> candidates;
        bool locked;
    };
    // The lock needs alignment above 0.95, strictly: 0.95 fails and 0.9501 locks. An empty list
    // never locks. The lists here are best first, as lockOnCandidates returns them, so the 0.2
    // after a 1 does not stop the lock.
    const Case cases[] = {
        {{}, false},
        {{{0.95f, "enemy0"}}, false},
        {{{0.9501f, "enemy0"}}, true},
        {{{1, "enemy0"}, {0.2f, "enemy1"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.candidates.size());
        EXPECT_EQ(c.locked, isLockedOn(c.candidates));
    }
}

TEST(WeaponRules, AimOrientationLooksAlongTheAimWithTheWorldUp)
{
    // All three aims are level, and one is the diagonal (1, 0, -1)/√2. Local +Z must end up on the
    // aim while local +Y stays world up, so the orientation adds no roll.
    const Ogre::Vector3 aims[] = {Ogre::Vector3::UNIT_Z, Ogre::Vector3::UNIT_X, Ogre::Vector3(1, 0, -1).normalisedCopy()};
    for (const Ogre::Vector3& aim : aims) {
        SCOPED_TRACE(aim);
        const Ogre::Quaternion q = aimOrientation(aim);
        expectVector(aim, q * Ogre::Vector3::UNIT_Z);
        expectVector(Ogre::Vector3::UNIT_Y, q * Ogre::Vector3::UNIT_Y);
    }
}

TEST(WeaponRules, SingleShotLeadsUnlessTheTargetClosesInFasterThan300)
{
    const Ogre::Vector3 aim = Ogre::Vector3::UNIT_Z;
    struct Case {
        Ogre::Vector3 target;
        Ogre::Vector3 shot;
    };
    // The shot is 600 along the aim plus the target's velocity. It is sent without that velocity
    // when the velocity's part along the aim is below -300. Traced: -300 gives 600 - 300 = 300,
    // still led. -350 gives a plain 600, where a led shot would have been 250.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 600}},
        {{0, 0, 400}, {0, 0, 1000}},      // moving away along the aim
        {{0, 0, -300}, {0, 0, 300}},      // exactly 300 left along the aim: still led
        {{0, 0, -350}, {0, 0, 600}},      // coming in faster: not led
        {{50, 20, -100}, {50, 20, 500}},  // sideways motion is led too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        expectVector(c.shot, singleShotVelocity(aim, c.target));
    }
}

TEST(WeaponRules, HomingVolleyYawsAlternateOutwards)
{
    // Missile k turns 11 degrees for each pair: odd k go positive and even k negative. So k = 5
    // gives 33 and k = 6 gives -33.
    const float expected[] = {0, 11, -11, 22, -22, 33, -33, 44, -44, 55};
    for (int k = 0; k < 10; ++k)
        EXPECT_FLOAT_EQ(expected[k], homingYawDegrees(k)) << k;
}

TEST(WeaponRules, VolleyGoesRoundTheEnemiesInFront)
{
    struct Case {
        const char* what;
        std::vector<LockOnCandidate> candidates;
        int count;
        std::vector<Ogre::String> targets;
    };
    // Candidates with alignment of 0.95 or more are in front. Unlike the strict lock test, exactly
    // 0.95 counts here. Shots go round the candidates in front in order: 7 shots over a, b and c
    // give a b c a b c a. With none in front, every shot takes the first candidate. With no
    // candidates, each shot gets an empty name.
    const Case cases[] = {
        {"three in front, seven shots",
         {{1, "a"}, {0.99f, "b"}, {0.96f, "c"}},
         7,
         {"a", "b", "c", "a", "b", "c", "a"}},
        {"two in front, one not",
         {{1, "a"}, {0.97f, "b"}, {0.5f, "c"}},
         5,
         {"a", "b", "a", "b", "a"}},
        {"exactly 0.95 still counts as in front",
         {{1, "a"}, {0.95f, "b"}},
         3,
         {"a", "b", "a"}},
        {"none in front: all take the best aligned",
         {{0.5f, "a"}, {0.3f, "b"}},
         4,
         {"a", "a", "a", "a"}},
        {"no candidate: no target", {}, 3, {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole vector is compared, so it must hold exactly count entries in the order the
        // shots are fired.
        EXPECT_EQ(c.targets, volleyTargets(c.candidates, c.count));
    }
}
