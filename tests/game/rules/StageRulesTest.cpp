/*
 * Checks the stage rules: how the level follows the score, sky emission, time limits, group sizes
 * and enemy limits, and milestone markers. It also covers updraft areas, shooting stars, the fire
 * stage's waves, the stage select screen and formation layouts. Every test compares a pure
 * function against a table of cases. Two tests, the rising level and the held Down key, feed each
 * result into the next call as a frame loop would.
 */
#include "game/rules/FormationRules.h"
#include "game/rules/StageRules.h"
#include "game/rules/StageSelectRules.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Solvane;
using namespace Solvane::rules;

namespace {

// Coefficients passed to stageLevel: 0.003 in the Water rows and 0.01 in the rows for the other
// stages.
constexpr double kWater = 0.003;
constexpr double kOthers = 0.01;

// The band is picked by the previous level, not the new one. Below 10 the rows fit score ×
// coefficient, truncated, plus one: 3000 × 0.003 = 9 gives 10, and 2600 × 0.01 = 26 gives 27 with
// no cap at the band's edge. From a previous level of 10 or 30 other formulas apply, and 100 caps
// every band.
TEST(StageLevelTest, BandIsChosenByThePreviousLevel)
{
    struct Case {
        double coefficient;
        int previous;
        int score;
        int level;
    };
    const Case cases[] = {
        {kWater, 0, 0, 1},
        {kWater, 9, 2999, 9},
        {kWater, 9, 3000, 10},    // first frame at 10 still uses the first band
        {kWater, 10, 3000, 13},   // the next one uses the second
        {kOthers, 8, 899, 9},
        {kOthers, 9, 900, 10},
        {kOthers, 10, 999, 10},
        {kOthers, 10, 1000, 11},
        {kOthers, 8, 2600, 27},   // a jump within one frame: the first band's formula, no cap at 10
        {kOthers, 27, 2600, 12},
        {kWater, 29, 20000, 30},
        {kWater, 30, 20000, 32},
        {kOthers, 29, 20000, 30},
        {kOthers, 30, 20000, 32},
        {kOthers, 30, 699999, 99},
        {kOthers, 99, 700000, 100},
        {kOthers, 100, 5000000, 100},
        {kOthers, 5, 5000000, 100},  // the cap holds in every band
    };
    for (const Case& c : cases)
        EXPECT_EQ(stageLevel(c.previous, c.score, c.coefficient), c.level)
            << "previous " << c.previous << " score " << c.score << " c " << c.coefficient;
}

// Each result becomes the next call's previous level. At 3000 the level first reads 10 through the
// first band, and on the next frame the second band lifts it straight to 13.
TEST(StageLevelTest, FollowsARisingScoreFrameByFrame)
{
    // Water, one point per frame from 2995: the level reads 10 once, then 13.
    int level = 9;
    int firstTen = -1;
    int afterTen = -1;
    for (int score = 2995; score < 3010; ++score) {
        const int next = stageLevel(level, score, kWater);
        if (next >= 10 && firstTen < 0) {
            firstTen = score;
            EXPECT_EQ(next, 10);
        } else if (firstTen >= 0 && afterTen < 0) {
            afterTen = next;
        }
        level = next;
    }
    EXPECT_EQ(firstTen, 3000);
    EXPECT_EQ(afterTen, 13);
}

// The rows fit 100 minus (total + score) / 1000, truncated and floored at 0: 99500 + 400 = 99900
// gives 1, and 99500 + 500 gives 0. The last row's sum exceeds the int range, and 0 is still
// expected.
TEST(StageRulesTest, SkyThinsByThousandsOfSavedTotalAndScore)
{
    struct Case {
        int total;
        int score;
        int rate;
    };
    const Case cases[] = {{0, 0, 100},      {0, 999, 100},        {0, 1000, 99},         {99500, 400, 1},
                          {99500, 500, 0},  {100000, 0, 0},       {250000, 12345, 0},    {2147483647, 2147483647, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(skyEmissionRate(c.total, c.score), c.rate) << c.total << " + " << c.score;
}

// The fade is due strictly after five seconds before the limit, and time is over strictly after
// the limit. So 595 of 600 fades nothing, and 600 of 600 is not yet over.
TEST(StageRulesTest, TimeLimitFadesAndEndsStrictlyAfterItsMarks)
{
    struct Case {
        float elapsed;
        float limit;
        bool fade;
        bool over;
    };
    const Case cases[] = {
        {594.9f, 600, false, false}, {595, 600, false, false}, {595.01f, 600, true, false},
        {600, 600, true, false},     {600.01f, 600, true, true}, {295, 300, false, false},
        {295.01f, 300, true, false}, {300, 300, true, false},    {300.01f, 300, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timeLimitFadeDue(c.elapsed, c.limit), c.fade) << c.elapsed << " of " << c.limit;
        EXPECT_EQ(timeLimitReached(c.elapsed, c.limit), c.over) << c.elapsed << " of " << c.limit;
    }
}

// groupMax is 3 up to level 30, 4 up to 50 and 5 beyond. maxEnemies fits 10 + level / 2,
// truncated: level 11 gives 15 and level 100 gives 60.
TEST(StageRulesTest, GroupSizeAndEnemyLimitGrowWithTheLevel)
{
    struct Case {
        int level;
        int groupMax;
        int maxEnemies;
    };
    const Case cases[] = {{1, 3, 10}, {10, 3, 15}, {11, 3, 15}, {30, 3, 25}, {31, 4, 25},
                          {50, 4, 35}, {51, 5, 35}, {100, 5, 60}};
    for (const Case& c : cases) {
        EXPECT_EQ(groupMax(c.level), c.groupMax) << c.level;
        EXPECT_EQ(maxEnemies(c.level), c.maxEnemies) << c.level;
    }
}

// Every five pickups in the chain add one place to the level's enemy limit. At level 10 the limit
// of 15 becomes 16 with a chain of 5, so 15 enemies fit. A chain of 4 adds nothing, and 16 enemies
// need a chain of 10.
TEST(StageRulesTest, CapacityCountsFivePickupsAsOneMoreEnemy)
{
    struct Case {
        std::size_t enemies;
        int chain;
        int level;
        bool fits;
    };
    const Case cases[] = {
        {14, 0, 10, true}, {15, 0, 10, false}, {15, 4, 10, false}, {15, 5, 10, true},
        {16, 5, 10, false}, {16, 10, 10, true}, {0, 0, 1, true},   {9, 0, 1, true},
        {10, 0, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(groupFits(c.enemies, c.chain, c.level), c.fits)
            << c.enemies << " enemies, chain " << c.chain << ", level " << c.level;
}

// flags is indexed by marker number and marks the markers already fired. Markers 100 to 103 stand
// for thresholds from 10 to 25, and those from 150 for thresholds from 30 to 96 in steps of 3. A
// call returns the lowest unfired marker whose threshold is reached within the current level's
// band, or −1 when there is none.
TEST(StageRulesTest, MilestonesFireLowestFirstAndOnlyInTheirBand)
{
    struct Case {
        int level;
        std::vector<int> alreadyFired;
        int marker;
    };
    const Case cases[] = {
        {9, {}, -1},
        {10, {}, 100},
        {14, {100}, -1},
        {27, {}, 100},               // passed thresholds come one per frame, lowest first
        {27, {100}, 101},
        {27, {100, 101}, 102},
        {27, {100, 101, 102}, 103},
        {27, {100, 101, 102, 103}, -1},
        {30, {100, 101}, 150},       // 20 and 25 never fire once the level is 30
        {32, {150}, -1},
        {33, {150}, 151},
        {36, {150}, 151},
        {96, {}, 150},
        {100, {}, 150},
    };
    for (const Case& c : cases) {
        // A fresh zeroed array per case, so only that row's alreadyFired markers count as fired.
        bool flags[1000] = {};
        for (int m : c.alreadyFired)
            flags[m] = true;
        EXPECT_EQ(milestoneMarker(c.level, flags), c.marker) << "level " << c.level;
    }
    // With every high marker set there is nothing left to fire, even at level 100.
    bool all[1000] = {};
    for (int i = 0; i < kHighMilestones; ++i)
        all[kHighMilestoneMarker + i] = true;
    EXPECT_EQ(milestoneMarker(100, all), -1);

    struct Threshold {
        int marker;
        int threshold;
    };
    // The markers just past each range, 104 and 173, have no threshold and give −1.
    const Threshold thresholds[] = {{100, 10}, {103, 25}, {150, 30}, {152, 36}, {172, 96}, {104, -1}, {173, -1}};
    for (const Threshold& t : thresholds)
        EXPECT_EQ(milestoneThreshold(t.marker), t.threshold) << t.marker;
}

// The rows fit an inclusive rectangle with x from the second value to the first and z from the
// fourth value to the third. For earth, x = 200 and z = −200 lie inside, while 199.9 and −199.9 do
// not.
TEST(StageRulesTest, UpdraftFootprintsIncludeTheirEdges)
{
    const UpdraftRect earth{500, 200, -200, -500};
    const UpdraftRect life{700, 500, -500, -700};
    struct Case {
        const UpdraftRect* rect;
        float x, z;
        bool inside;
    };
    const Case cases[] = {
        {&earth, 200, -300, true},  {&earth, 199.9f, -300, false}, {&earth, 500, -500, true},
        {&earth, 500.1f, -300, false}, {&earth, 300, -199.9f, false}, {&earth, 300, -200, true},
        {&life, 500, -700, true},   {&life, 499.9f, -700, false},  {&life, 600, -700.1f, false},
        {&life, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(insideFootprint(*c.rect, c.x, c.z), c.inside) << c.x << ", " << c.z;

    struct Type {
        const char* name;
        bool pushed;
    };
    // Only shot, item and enemy_shot are left alone; every other name in the rows, including an
    // unknown one, is pushed.
    const Type types[] = {{"shot", false}, {"item", false}, {"enemy_shot", false}, {"mychara", true},
                          {"enemy", true}, {"character", true}, {"undef", true}};
    for (const Type& t : types)
        EXPECT_EQ(pushedByUpdraft(t.name), t.pushed) << t.name;
}

// Batches 0 to 30 hold one star, 31 to 50 two and 51 to 59 three, giving 31 + 40 + 27 = 98, the
// total the loop below expects.
TEST(StageRulesTest, ShootingStarsComeInBatchesOfOneTwoAndThree)
{
    struct Case {
        int batch;
        int stars;
    };
    const Case cases[] = {{0, 1}, {30, 1}, {31, 2}, {50, 2}, {51, 3}, {59, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(shootingStarsInBatch(c.batch), c.stars) << c.batch;
    int total = 0;
    for (int i = 0; i < kShootingStarBatches; ++i)
        total += shootingStarsInBatch(i);
    EXPECT_EQ(total, 98);

    struct Due {
        int batch;
        float elapsed;
        bool due;
    };
    // Batch n is due strictly after 5·n seconds, so batch 30 is not due at 150 s but is at 150.01
    // s.
    const Due dues[] = {{0, 0, false}, {0, 0.01f, true}, {30, 150, false}, {30, 150.01f, true}, {59, 295, false},
                        {59, 295.01f, true}};
    for (const Due& d : dues)
        EXPECT_EQ(shootingStarBatchDue(d.batch, d.elapsed), d.due) << d.batch << " at " << d.elapsed;
}

// The score band sets the wave: below 80, level 0 with 8 at height 30; below 120, level 1 with 4;
// below 140, level 2 with 2 at −50; up to 100000, level 3 with 1 at −100. Above 100000 there is no
// wave. A score of 130 after level 0 goes straight to level 2. Height is checked only for waves
// with members, and the stage counts as cleared strictly above 100000.
TEST(StageRulesTest, FireWaveFollowsTheScoreBand)
{
    struct Case {
        int score;
        int previousLevel;
        int level;
        int count;
        float height;
    };
    const Case cases[] = {
        {0, 0, 0, 8, 30},     {79, 0, 0, 8, 30},       {80, 0, 1, 4, 30},         {119, 1, 1, 4, 30},
        {120, 1, 2, 2, -50},  {130, 0, 2, 2, -50},     {139, 2, 2, 2, -50},       {140, 2, 3, 1, -100},
        {100000, 3, 3, 1, -100}, {100001, 3, kBossWaveNone, 0, -100},
    };
    for (const Case& c : cases) {
        const BossWave wave = bossWave(c.score, c.previousLevel);
        EXPECT_EQ(wave.level, c.level) << c.score;
        EXPECT_EQ(wave.count, c.count) << c.score;
        if (wave.count > 0) {
            EXPECT_EQ(wave.height, c.height) << c.score;
        }
    }
    EXPECT_FALSE(fireStageCleared(100000));
    EXPECT_TRUE(fireStageCleared(100001));
}

// One stage is always open. Earth opens when Water is above 20000, and Air when Water and Earth
// are both above 50000. Fire opens when the first three reach 100000, and Life when the first four
// do.
TEST(StageSelectRulesTest, UnlockRuleComparesStrictlyThenInclusively)
{
    struct Case {
        int totals[kStageCount];
        int unlocked;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, 1},
        {{20000, 0, 0, 0, 0}, 1},
        {{20001, 0, 0, 0, 0}, 2},
        {{60000, 50000, 0, 0, 0}, 2},
        {{50000, 60000, 0, 0, 0}, 2},
        {{50001, 50001, 0, 0, 0}, 3},
        {{100000, 100000, 99999, 0, 0}, 3},
        {{100000, 100000, 100000, 0, 0}, 4},
        {{100000, 100000, 100000, 99999, 0}, 4},
        {{100000, 100000, 100000, 100000, 0}, 5},
        {{0, 900000, 900000, 900000, 900000}, 1},  // each row needs Water's total
    };
    for (const Case& c : cases)
        EXPECT_EQ(unlockedStageCount(c.totals), c.unlocked)
            << c.totals[0] << " " << c.totals[1] << " " << c.totals[2] << " " << c.totals[3];
}

// A caption is the stage name, the total as a whole percent of 100000 (truncated and capped at
// 100), two spaces, then the best. So 45678 shows 45%, 999 shows 0% and 250000 shows 100%, while
// Life has no percentage.
TEST(StageSelectRulesTest, CaptionsShowProgressAndBest)
{
    struct Case {
        int stage;
        int total;
        int best;
        const char* caption;
    };
    const Case cases[] = {
        {0, 0, 0, "Water 0%  Best : 0"},
        {0, 999, 999, "Water 0%  Best : 999"},
        {1, 45678, 12000, "Earth 45%  Best : 12000"},
        {2, 100000, 7, "Air 100%  Best : 7"},
        {0, 250000, 31000, "Water 100%  Best : 31000"},
        {3, 100001, 100010, "Fire 100%  Best : 100010"},
        {4, 999999, 4321, "Life  Best : 4321"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stageSelectCaption(c.stage, c.total, c.best), c.caption);
}

TEST(StageSelectRulesTest, HighlightMovesOnlyWhenNoLockOutRuns)
{
    const bool two[kStageCount] = {true, true, false, false, false};
    const bool one[kStageCount] = {true, false, false, false, false};
    const bool all[kStageCount] = {true, true, true, true, true};
    struct Case {
        // A pointer to a whole array lets each case pick one of the three shared visibility rows.
        const bool (*visible)[kStageCount];
        int selected;
        float cooldown;
        float dt;
        bool down, up, shot;
        int nextSelected;
        float nextCooldown;
        bool tookDown, tookUp, start;
    };
    const Case cases[] = {
        // The lock-out of the start: nothing before it has run out, exactly 0 is free.
        {&all, 0, 0.5f, 0.25f, true, false, false, 0, 0.25f, false, false, false},
        {&all, 0, 0.5f, 0.5f, true, false, false, 1, 0.2f, true, false, false},
        {&all, 0, 0.5f, 0.25f, false, false, true, 0, 0.25f, false, false, false},
        {&all, 0, 0.1f, 0.25f, false, false, true, 0, 0, false, false, true},
        // After a move, 0.2 s.
        {&all, 1, 0.2f, 0.1f, true, false, false, 1, 0.1f, false, false, false},
        {&all, 1, 0.1f, 0.1f, true, false, false, 2, 0.2f, true, false, false},
        // A Down taken blocks Up in the same frame.
        {&all, 2, 0, 0.1f, true, true, false, 3, 0.2f, true, false, false},
        {&all, 2, 0, 0.1f, false, true, false, 1, 0.2f, false, true, false},
        // Down and Z together move and start nothing.
        {&all, 0, 0, 0.1f, true, false, true, 1, 0.2f, true, false, false},
        // The ends hold, and a hidden entry steps back once.
        {&all, 4, 0, 0.1f, true, false, false, 4, 0.2f, true, false, false},
        {&all, 0, 0, 0.1f, false, true, false, 0, 0.2f, false, true, false},
        {&one, 0, 0, 0.1f, true, false, false, 0, 0.2f, true, false, false},
        {&two, 1, 0, 0.1f, true, false, false, 1, 0.2f, true, false, false},
        {&two, 1, 0, 0.1f, false, false, true, 1, 0, false, false, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const StageSelectFrame f = stageSelectFrame(c.selected, c.cooldown, c.dt, c.down, c.up, c.shot, *c.visible);
        EXPECT_EQ(f.selected, c.nextSelected) << "case " << i;
        EXPECT_NEAR(f.cooldown, c.nextCooldown, 1e-6) << "case " << i;
        EXPECT_EQ(f.tookDown, c.tookDown) << "case " << i;
        EXPECT_EQ(f.tookUp, c.tookUp) << "case " << i;
        EXPECT_EQ(f.start, c.start) << "case " << i;
    }
}

// With Down held for 40 frames of 0.05 s, each frame's selected entry and cooldown are fed into
// the next call, starting from the start lock-out with three entries visible.
TEST(StageSelectRulesTest, HeldDownStepsAboutEveryFifthOfASecondAndStopsAtTheLastEntry)
{
    const bool three[kStageCount] = {true, true, true, false, false};
    int selected = 0;
    float cooldown = kStageSelectStartLock;
    std::vector<int> moves;  // frame numbers at which the highlight moved
    for (int frame = 1; frame <= 40; ++frame) {
        const StageSelectFrame f = stageSelectFrame(selected, cooldown, 0.05f, true, false, false, three);
        if (f.selected != selected)
            moves.push_back(frame);
        selected = f.selected;
        cooldown = f.cooldown;
    }
    EXPECT_EQ(selected, 2);
    ASSERT_EQ(moves.size(), 2u);
    // Frames of 0.05 s: the start's lock-out ends in frame 10 or 11 (sums of 0.05 fall a hair
    // either side of 0.5), and each next move comes four or five frames later.
    EXPECT_GE(moves[0], 10);
    EXPECT_LE(moves[0], 11);
    // After a move the 0.2 s cooldown takes four frames of 0.05 s, or five when float rounding
    // leaves a remainder just above 0.
    EXPECT_GE(moves[1] - moves[0], 4);
    EXPECT_LE(moves[1] - moves[0], 5);
}

// Points step by (end − start) / count from start, so the end itself is never reached. For
// example, 90 over 3 gives 0, 30 and 60, and (−700, −10, 100) / 2 puts the second point at (−50,
// 25, 350). A count of zero or less gives no points.
TEST(FormationRulesTest, LineStopsOneStepShortOfItsEnd)
{
    struct Case {
        Ogre::Vector3 start, end;
        int count;
        std::vector<Ogre::Vector3> points;
    };
    const Case cases[] = {
        {{0, 0, 0}, {90, 0, 0}, 3, {{0, 0, 0}, {30, 0, 0}, {60, 0, 0}}},
        {{10, 5, 10}, {50, 5, 10}, 1, {{10, 5, 10}}},
        {{0, 0, 0}, {0, 0, 0}, 3, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {{300, 30, 300}, {-400, 20, 400}, 2, {{300, 30, 300}, {-50, 25, 350}}},
        {{0, 0, 0}, {90, 0, 0}, 0, {}},
        {{0, 0, 0}, {90, 0, 0}, -2, {}},
    };
    for (const Case& c : cases) {
        const std::vector<Ogre::Vector3> points = linePoints(c.start, c.end, c.count);
        ASSERT_EQ(points.size(), c.points.size()) << "count " << c.count;
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_LT(points[i].distance(c.points[i]), 1e-3) << "point " << i << " of " << c.count;
    }
}

// Point i lies at i times the whole-degree step 360 / count, truncated, measured from +Z towards
// +X, so for 7 the step is 51 rather than 51.43. Each point is centre + (r·sin a, 0, r·cos a), so
// its y stays at the centre's.
TEST(FormationRulesTest, RingStepsInWholeDegreesFromPlusZ)
{
    struct Case {
        int count;
        float radius;
        std::vector<float> degrees;
    };
    const Case cases[] = {
        {1, 100, {0}},
        {4, 100, {0, 90, 180, 270}},
        {7, 100, {0, 51, 102, 153, 204, 255, 306}},  // 54° from the last back to the first
        {8, 100, {0, 45, 90, 135, 180, 225, 270, 315}},
        {0, 100, {}},
        {-1, 100, {}},
    };
    const Ogre::Vector3 centre(10, 30, -20);
    for (const Case& c : cases) {
        const std::vector<Ogre::Vector3> points = ringPoints(centre, c.radius, c.count);
        ASSERT_EQ(points.size(), c.degrees.size()) << "count " << c.count;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const float a = c.degrees[i] * Ogre::Math::fDeg2Rad;
            const Ogre::Vector3 expected = centre + Ogre::Vector3(c.radius * std::sin(a), 0, c.radius * std::cos(a));
            EXPECT_LT(points[i].distance(expected), 1e-3) << c.count << " point " << i;
        }
    }
    // With radius 0 the single point must sit on the centre.
    const std::vector<Ogre::Vector3> single = ringPoints(centre, 0, 1);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_LT(single[0].distance(centre), 1e-6);
}

// The square reaches strictly less than half the field size from the origin on x and z, and y is
// ignored. So 499.9 is inside a 1000 field, 500 is not, and a size of 0 holds nothing. An enemy
// blocks a formation point when it is strictly within 25 in full 3D distance: (15, 20, 0), exactly
// 25 away, does not block, while a height of 24.9 does.
TEST(FormationRulesTest, CentralSquareIsStrictAndIgnoresHeight)
{
    struct Case {
        Ogre::Vector3 point;
        float fieldSize;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0, 0}, 1000, true},        {{499.9f, 0, 0}, 1000, true},   {{500, 0, 0}, 1000, false},
        {{0, 0, -500}, 1000, false},    {{0, 0, -499.9f}, 1000, true},  {{-399.9f, 0, 399.9f}, 800, true},
        {{400, -10, 400}, 800, false},  {{0, 5000, 0}, 1000, true},     {{524.9f, 0, -524.9f}, 1050, true},
        {{0, 0, 0}, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(insideCentralSquare(c.point, c.fieldSize), c.inside) << c.point << " in " << c.fieldSize;

    struct Near {
        Ogre::Vector3 enemy;
        bool blocks;
    };
    const Near near[] = {{{25, 0, 0}, false}, {{24.9f, 0, 0}, true}, {{0, 0, 0}, true}, {{15, 20, 0}, false},
                         {{0, 24.9f, 0}, true}};
    for (const Near& n : near)
        EXPECT_EQ(blocksFormationPoint(n.enemy, Ogre::Vector3::ZERO), n.blocks) << n.enemy;
}

}
