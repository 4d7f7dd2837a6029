/*
 * Tests pure gameplay helpers with fixed inputs and their expected outputs. They cover the
 * elapsed-time caption, the fade of the chain text, the intro camera's spiralling orbit with its
 * fixed points, and the per-step weights that fade animation states in and out.
 */
#include "game/rules/ActionRules.h"

#include <OgreQuaternion.h>

#include <gtest/gtest.h>

using namespace Solvane;

TEST(ActionRules, TimeCaption)
{
    struct Case {
        float elapsed;
        const char* caption;
    };
    // Seconds are truncated, not rounded, so 59.99 shows 0:59. Minutes never roll over into hours:
    // 3725 is 62 × 60 + 5 and shows 62:05.
    const Case cases[] = {
        {0, "Time : 0:00"},       {9.5f, "Time : 0:09"},   {10, "Time : 0:10"},
        {59.99f, "Time : 0:59"},  {60, "Time : 1:00"},     {70, "Time : 1:10"},
        {65.2f, "Time : 1:05"},   {600.5f, "Time : 10:00"}, {3725, "Time : 62:05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.caption, timeCaption(c.elapsed)) << c.elapsed;
}

TEST(ActionRules, ChainTextFadesOverOneSecond)
{
    struct Case {
        float elapsed, chainTime, alpha;
    };
    // Alpha falls linearly by one per second after `chainTime` and stops at 0. For example, 5.25
    // against 5 gives 1 − 0.25 = 0.75.
    const Case cases[] = {
        {5, 5, 1}, {5.25f, 5, 0.75f}, {5.5f, 5, 0.5f}, {6, 5, 0}, {9, 5, 0},
        // Never refreshed: transparent once a second of play has passed.
        {0.5f, 0, 0.5f}, {1.5f, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.alpha, chainAlpha(c.elapsed, c.chainTime), 1e-6) << c.elapsed << " " << c.chainTime;
}

TEST(ActionRules, OrbitSpiralsInToTheStartPoint)
{
    struct Case {
        float introTime;
        Ogre::Vector3 position;
    };
    // At t = 0 the camera sits 5 units above the player start.
    const Case cases[] = {
        {0, {0, 5, -350}},
        // A quarter turn at t = π/4: the offset (0, 5, 50t) swings onto +X.
        {Ogre::Math::PI / 4, {50 * Ogre::Math::PI / 4, 5, -350}},
        {Ogre::Math::PI / 2, {0, 5, -350 - 50 * Ogre::Math::PI / 2}},
    };
    for (const Case& c : cases) {
        const Ogre::Vector3 p = orbitCameraPosition(c.introTime);
        EXPECT_NEAR(c.position.x, p.x, 1e-3) << c.introTime;
        EXPECT_NEAR(c.position.y, p.y, 1e-3) << c.introTime;
        EXPECT_NEAR(c.position.z, p.z, 1e-3) << c.introTime;
    }
    // When the intro ends, the camera is 314 units from the point 5 above the player start.
    const Ogre::Vector3 start = orbitCameraPosition(kIntroSeconds);
    EXPECT_NEAR(314, (start - kPlayerStart - Ogre::Vector3(0, 5, 0)).length(), 1e-2);
    EXPECT_EQ(Ogre::Vector3(0, 5, -349), kOrbitTarget);
    EXPECT_EQ(Ogre::Vector3(0, 0, -350), kPlayerStart);
}

TEST(ActionRules, CrossFadeWeights)
{
    const float step = 0.01f;
    float weight = 0;
    int steps = 0;
    // The step count is capped at 1000, so a weight that never reaches 1 fails the bounds below
    // instead of looping forever.
    while (weight < 1 && steps < 1000) {
        weight = fadeInWeight(weight, step);
        ++steps;
    }
    // Full weight after about half a second, then held at exactly 1.
    EXPECT_GE(steps, 49);
    EXPECT_LE(steps, 51);
    EXPECT_EQ(1.0f, fadeInWeight(weight, step));
    // 0.995 + 0.02 would overshoot, so the weight is clamped to exactly 1.
    EXPECT_EQ(1.0f, fadeInWeight(0.995f, step));

    FadeOut out{true, 1};
    steps = 0;
    while (out.stillEnabled && steps < 1000) {
        out = fadeOutWeight(out.weight, step);
        ++steps;
    }
    EXPECT_GE(steps, 49);
    EXPECT_LE(steps, 51);

    // Reaching exactly 0 switches the state off.
    EXPECT_FALSE(fadeOutWeight(0.02f, step).stillEnabled);
    const FadeOut partial = fadeOutWeight(0.05f, step);
    EXPECT_TRUE(partial.stillEnabled);
    EXPECT_NEAR(0.03f, partial.weight, 1e-6);
}
