/*
 * Pins the enemy tuning rules with tables of inputs and exact expected outputs. The rules covered
 * are level capping, per-kind thrust and turn rates drawn from random numbers, spear goals, star
 * and boss pulls, snake lunges, probe steering, the upright check and the per-level boss build.
 * Each test loops over a local case array and streams its inputs into the failure message, so a
 * failing row names itself. The random draws are passed in as plain integers, so every expected
 * value is fixed and no generator is needed.
 */
#include "game/rules/EnemyRules.h"

#include <OgreMath.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Solvane;

TEST(EnemyRules, LevelsAboveTheCapAreCut)
{
    // Only the top is cut: 150 and 101 both store as 100, while 0 and negative levels pass through
    // unchanged.
    const struct { int given, stored; } cases[] = {{150, 100}, {101, 100}, {100, 100}, {0, 0}, {-5, -5}};
    for (const auto& c : cases)
        EXPECT_EQ(c.stored, capEnemyLevel(c.given)) << c.given;
}

TEST(EnemyRules, ChaserDriveGrowsWithLevelInWholeNumbers)
{
    // The rows agree with a base thrust plus the last digit of r1 times the level. Baller gives
    // 250 + 9*100 = 1150 and 250 + 3*11 = 283, and chakram with r1 10 adds nothing, so it stays at
    // 200.
    const struct { const ChaserSpec* spec; int r1, level; Ogre::Real thrust; } cases[] = {
        {&kBallerChaser, 9, 0, 250},    {&kBallerChaser, 9, 100, 1150}, {&kBallerChaser, 23, 11, 283},
        {&kChakramChaser, 9, 0, 200},   {&kChakramChaser, 9, 100, 1100}, {&kChakramChaser, 10, 100, 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.thrust, chaserThrust(*c.spec, c.r1, c.level)) << c.spec->enemy->mesh << " r1 " << c.r1;
}

TEST(EnemyRules, ChaserSkewRunsFromOneRadianDown)
{
    // The rows agree with 1 - (r3 mod 200)/100 radians: 199 gives -0.99, 350 wraps to 150 and
    // gives -0.5, and 200 wraps back to 1.
    const struct { int r3; Ogre::Real radians; } cases[] = {{0, 1}, {199, -0.99f}, {100, 0}, {200, 1}, {350, -0.5f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.radians, chaserSkew(c.r3).valueRadians(), 1e-6) << c.r3;
}

TEST(EnemyRules, ChaserTurnRates)
{
    // Each kind adds a fixed step per unit of r4 mod 100 to its base: baller gives 0.7 + 0.003*99
    // = 0.997, and chakram with r4 250 gives 2 + 0.005*50 = 2.25.
    const struct { const ChaserSpec* spec; int r4; Ogre::Real rate; } cases[] = {
        {&kBallerChaser, 0, 0.7f},  {&kBallerChaser, 99, 0.997f},  {&kBallerChaser, 150, 0.85f},
        {&kChakramChaser, 0, 2},    {&kChakramChaser, 99, 2.495f}, {&kChakramChaser, 250, 2.25f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.rate, chaserTurnRate(*c.spec, c.r4), 1e-5) << c.spec->enemy->mesh << " r4 " << c.r4;
}

TEST(EnemyRules, TrianglerTurnAndDashGrowWithLevel)
{
    // Turn agrees with 1 + level/20 and dash with 30000 + 350 per level, so level 40 gives 3 and
    // 44000.
    const struct { int level; Ogre::Real turn, dash; } cases[] = {{0, 1, 30000}, {40, 3, 44000}, {100, 6, 65000}};
    for (const auto& c : cases) {
        EXPECT_NEAR(c.turn, trianglerTurnRate(c.level), 1e-5) << c.level;
        EXPECT_EQ(c.dash, trianglerDashForce(c.level)) << c.level;
    }
}

TEST(EnemyRules, SpearDriveAndGoals)
{
    // Thrust agrees with 100 + (r mod 5) * level: r 7 gives 100 + 2*100 = 300, and either level 0
    // or r 0 leaves 100.
    const struct { int r, level; Ogre::Real thrust; } drives[] = {{4, 0, 100}, {0, 100, 100}, {4, 100, 500}, {7, 100, 300}};
    for (const auto& c : drives)
        EXPECT_EQ(c.thrust, spearThrust(c.r, c.level)) << c.r << " " << c.level;

    // Each axis is 400 minus its draw mod 800, with y held at 0, so rz 1200 wraps to 400 and gives
    // z 0.
    const struct { int rx, rz; Ogre::Vector3 goal; } goals[] = {
        {0, 799, {400, 0, -399}}, {799, 0, {-399, 0, 400}}, {800, 1200, {400, 0, 0}}};
    for (const auto& c : goals)
        EXPECT_EQ(c.goal, spearRandomTarget(c.rx, c.rz)) << c.rx << " " << c.rz;

    // The spear chases the player only when g is a multiple of ten.
    const struct { int g; bool player; } choices[] = {{0, true}, {10, true}, {30, true}, {1, false}, {9, false}, {11, false}};
    for (const auto& c : choices)
        EXPECT_EQ(c.player, spearChasesPlayer(c.g)) << c.g;
}

TEST(EnemyRules, StarPullsOnlyWithinRangeAndAwayFromItsCentre)
{
    // The star sits off the origin, so the pull direction is checked against a real offset rather
    // than the player position.
    const Ogre::Vector3 star(10, 0, 20);
    // Pull strength is 50000 over the distance inside a range of 300, so 299 away gives about 167
    // and 10 away gives 5000. Exactly 300, zero distance, or a non-finite player coordinate give
    // no pull.
    const struct { Ogre::Vector3 player; bool pulls; Ogre::Real size; } cases[] = {
        {{10, 0, 319}, true, 50000.0f / 299},
        {{10, 0, 320}, false, 0},
        {{10, 0, 30}, true, 5000},
        {{10, 0, 20}, false, 0},
        {{10, std::numeric_limits<float>::infinity(), 20}, false, 0},
        {{10, std::numeric_limits<float>::quiet_NaN(), 20}, false, 0},
    };
    for (const auto& c : cases) {
        const std::optional<Ogre::Vector3> pull = starPull(star, c.player);
        ASSERT_EQ(c.pulls, pull.has_value()) << c.player;
        if (!pull)
            continue;
        EXPECT_NEAR(c.size, pull->length(), 1e-2) << c.player;
        const Ogre::Vector3 towards = (star - c.player).normalisedCopy();
        // A dot product of 1 with the unit vector towards the star shows the pull points at the
        // star, not away from it.
        EXPECT_NEAR(1, pull->normalisedCopy().dotProduct(towards), 1e-5) << c.player;
    }
}

TEST(EnemyRules, BossPullIsConstantWithinRange)
{
    const Ogre::Vector3 boss(0, 0, 0);
    // The range ends before 1000, and (0,3,4) at distance 5 still gets the full strength of 500.
    const struct { Ogre::Vector3 player; bool pulls; } cases[] = {{{999, 0, 0}, true}, {{1000, 0, 0}, false}, {{0, 3, 4}, true}};
    for (const auto& c : cases) {
        const std::optional<Ogre::Vector3> pull = bossPull(boss, c.player);
        ASSERT_EQ(c.pulls, pull.has_value()) << c.player;
        if (pull) {
            EXPECT_NEAR(500, pull->length(), 1e-3) << c.player;
        }
    }
}

TEST(EnemyRules, SnakeLungesAtACloseplayerAhead)
{
    const struct { Ogre::Real distance, facing; bool attacks; } cases[] = {
        {199, 1, true}, {200, 1, false}, {100, 0.8f, false}, {100, 0.81f, true}, {0, 1, true}, {199, -1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.attacks, snakeAttacks(c.distance, c.facing)) << c.distance << " " << c.facing;
    // The turn rate agrees with 1 + 0.005 * (r mod 100): 99 gives 1.495, and 150 wraps to 50 and
    // gives 1.25.
    EXPECT_NEAR(1, snakeTurnRate(0), 1e-6);
    EXPECT_NEAR(1.495f, snakeTurnRate(99), 1e-5);
    EXPECT_NEAR(1.25f, snakeTurnRate(150), 1e-5);
}

TEST(EnemyRules, ProbeSteeringTurnsTowardsTheNearerProbe)
{
    // A quarter turn about +Y, so the same goals can be checked with the probes rotated.
    const Ogre::Quaternion facingX(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_Y); // nose on +X
    // Every row expects exactly +2 or -2, the rate passed in with a sign, so the floats are
    // compared exactly.
    const struct { Ogre::Quaternion orientation; Ogre::Vector3 goal; Ogre::Real rate; } cases[] = {
        // A positive yaw turns the nose from +Z towards +X.
        {Ogre::Quaternion::IDENTITY, {10, 0, 10}, 2},
        {Ogre::Quaternion::IDENTITY, {-10, 0, 10}, -2},
        {Ogre::Quaternion::IDENTITY, {1, 0, -100}, 2},
        // Straight ahead or straight behind the probes tie, and a tie turns with +rate.
        {Ogre::Quaternion::IDENTITY, {0, 0, 5}, 2},
        {Ogre::Quaternion::IDENTITY, {0, 0, -5}, 2},
        {facingX, {10, 0, 10}, -2},
        {facingX, {10, 0, -10}, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rate, probeYawRate(c.orientation, c.goal, 2)) << c.goal;
}

TEST(EnemyRules, UprightRuleKeepsOnlyTheYaw)
{
    const Ogre::Quaternion yaw30(Ogre::Degree(30), Ogre::Vector3::UNIT_Y);
    const Ogre::Quaternion yaw150(Ogre::Degree(150), Ogre::Vector3::UNIT_Y);
    const Ogre::Quaternion pitch10(Ogre::Degree(10), Ogre::Vector3::UNIT_X);

    // Pure yaws, including one past 90 degrees, come back unchanged within a thousandth of a
    // radian.
    for (const Ogre::Quaternion& q : {Ogre::Quaternion::IDENTITY, yaw30, yaw150}) {
        const std::optional<Ogre::Quaternion> upright = uprightOrientation(q);
        ASSERT_TRUE(upright);
        EXPECT_TRUE(upright->equals(q, Ogre::Radian(1e-3f)));
    }
    // Any pitch, alone or after a yaw, is rejected with an empty result.
    EXPECT_FALSE(uprightOrientation(pitch10));
    EXPECT_FALSE(uprightOrientation(yaw30 * pitch10));

    // Upside down about x: a reprojected pitch of exactly 180 degrees. The flip back uses
    // 3.1416, not pi, about -Y.
    const Ogre::Quaternion upsideDown(0, 1, 0, 0);
    // The assert stops the test if this quaternion no longer reads exactly 180 degrees, rather
    // than letting the flip check below test some other path.
    ASSERT_EQ(180.0f, upsideDown.getPitch(true).valueRadians() * Ogre::Math::fRad2Deg);
    const std::optional<Ogre::Quaternion> flipped = uprightOrientation(upsideDown);
    ASSERT_TRUE(flipped);
    Ogre::Quaternion expected;
    // The comparison is exact, not within a tolerance, so any change to the constant or the axis
    // used by the rule fails here.
    expected.FromAngleAxis(Ogre::Radian(upsideDown.getYaw(true).valueRadians() + 3.1416f), Ogre::Vector3::NEGATIVE_UNIT_Y);
    EXPECT_EQ(expected, *flipped);
}

TEST(EnemyRules, BossBuildsByLevel)
{
    struct Case {
        int level;
        Ogre::Real hp, radius, scale;
        Ogre::Vector3 thrust;
        Ogre::Real ring;
        bool gravityAura;
        const char* born;
        Ogre::Real reveal;
        int missiles;
        bool drawsInterval, pulls, spring;
        const char* death;
        const char* sound;
        Ogre::Real removal;
        int score;
    };
    // Levels 0 and below build the same hp-30 boss. Only level 2 pulls the player and has a
    // gravity aura. Levels from 3 up share one build, except that only level 3 fires six missiles
    // and draws intervals.
    const Case cases[] = {
        {-1, 30, 10, 1, {0, 0, 700}, 30, false, "baller/born", 0.5f, 0, false, false, false, "boss/dead", nullptr, 3, 10},
        {0, 30, 10, 1, {0, 0, 700}, 30, false, "baller/born", 0.5f, 0, false, false, false, "boss/dead", nullptr, 3, 10},
        {1, 100, 15, 1.5f, {0, 0, 1000}, 30, false, "baller/born", 0.5f, 1, false, false, false, "boss/dead", nullptr, 3, 10},
        {2, 300, 25, 3, {500, 50, 1500}, 50, true, "baller/born", 0.5f, 2, false, true, false, "boss/deadLv2", nullptr, 3, 10},
        {3, 1000, 50, 5.5f, {0, 0, 0}, 70, false, "boss/born", 5, 6, true, false, true, "boss/deadLv3", "thunder.mp3", 10, 100000},
        {4, 1000, 50, 5.5f, {0, 0, 0}, 70, false, "boss/born", 5, 0, false, false, true, "boss/deadLv3", "thunder.mp3", 10, 100000},
        {100, 1000, 50, 5.5f, {0, 0, 0}, 70, false, "boss/born", 5, 0, false, false, true, "boss/deadLv3", "thunder.mp3", 10, 100000},
    };
    for (const Case& c : cases) {
        // Tags every failing expectation in this iteration with the level.
        SCOPED_TRACE(c.level);
        const BossBuild& b = bossBuild(c.level);
        EXPECT_EQ(c.hp, b.hp);
        EXPECT_EQ(c.radius, b.radius);
        EXPECT_EQ(c.scale, b.nodeScale);
        EXPECT_EQ(c.thrust, Ogre::Vector3(b.thrustX, b.thrustY, b.thrustZ));
        EXPECT_EQ(c.ring, b.ringSize);
        EXPECT_EQ(c.gravityAura, b.gravityAura);
        EXPECT_STREQ(c.born, b.bornTemplate);
        EXPECT_EQ(c.reveal, b.revealAfter);
        EXPECT_EQ(c.missiles, b.missiles);
        EXPECT_EQ(c.drawsInterval, b.drawsInterval);
        EXPECT_EQ(c.pulls, b.pullsPlayer);
        EXPECT_EQ(c.spring, b.centreSpring);
        EXPECT_STREQ(c.death, b.deathTemplate);
        // A level with no death sound must give a null pointer, not an empty string.
        if (c.sound)
            EXPECT_STREQ(c.sound, b.deathSound);
        else
            EXPECT_EQ(nullptr, b.deathSound);
        EXPECT_EQ(c.removal, b.removalAfter);
        EXPECT_EQ(c.score, b.score);
        // Every build weighs 40 pi / 3.
        const double r = b.radius;
        // Density times sphere volume stays at 40*pi/3, so density is 10/r^3: radius 10 gives 0.01
        // and radius 50 gives 0.00008.
        EXPECT_NEAR(40 * M_PI / 3, bossDensity(b.radius) * 4.0 / 3.0 * M_PI * r * r * r, 1e-3);
        // Each missile starts outside the boss's sphere.
        for (int i = 0; i < b.missiles; ++i)
            EXPECT_GT(Ogre::Vector3(b.offsets[i][0], b.offsets[i][1], b.offsets[i][2]).length(), b.radius + 1);
    }
}

TEST(EnemyRules, BossMissileOffsetsInOrder)
{
    // Level 3 puts its six missiles at 60 on both ends of y, then x, then z. The build's missile
    // count decides how many of these entries are read.
    const Ogre::Real expected[6][3] = {{0, 60, 0}, {0, -60, 0}, {60, 0, 0}, {-60, 0, 0}, {0, 0, 60}, {0, 0, -60}};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(expected[i][k], bossBuild(3).offsets[i][k]) << i;
    // Lower levels use smaller offsets that still clear the sphere: 20 is past 15 + 1, and 30 is
    // past 25 + 1.
    EXPECT_EQ(20, bossBuild(1).offsets[0][1]);
    EXPECT_EQ(30, bossBuild(2).offsets[0][1]);
    EXPECT_EQ(-30, bossBuild(2).offsets[1][1]);
}

TEST(EnemyRules, FinalBossIntervalsRunFromOneToFourSeconds)
{
    // The interval agrees with 1 + (r mod 4) seconds, so 4 gives 1 and 4003 gives 4.
    const struct { int r, seconds; } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 1}, {4003, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(c.seconds, bossVolleyInterval(c.r)) << c.r;
}
