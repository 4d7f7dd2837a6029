/*
 * Tests the stage procedures driven by the shared random source: a group's draws and placement,
 * the milestone pattern choice, entry bands, milestone spawns and threshold markers in frameEnded,
 * the play gate, the time limit and its result scene, sky thinning, the shooting-star schedule and
 * updraft pushes. Each test gives ScriptedRandom the values it should return, in order, and checks
 * random.draws() to pin how many draws a step makes. Stages are built through StageFixture::build
 * or createStageListener, then moved past their opening with startPlay or by setting introTime,
 * playerCreated and elapsedTime directly.
 */
#include "game/actors/enemies/EnemyBaller.h"
#include "game/actors/enemies/EnemyBoss.h"
#include "game/actors/enemies/EnemyCuber.h"
#include "game/actors/enemies/EnemySnake.h"
#include "game/actors/enemies/EnemySpear.h"
#include "game/actors/enemies/EnemyTriangler.h"
#include "game/actors/items/SVShootingStar.h"
#include "game/scenes/SVResultFrameListener.h"
#include "game/stages/SVStage0FrameListener.h"
#include "game/stages/SVStage1FrameListener.h"
#include "game/stages/SVStage2FrameListener.h"
#include "game/stages/SVTimeAttackFrameListener.h"
#include "game/rules/StageRules.h"
#include "game/stages/StageProcedure.h"
#include "game/stages/StageTables.h"
#include "scene_objects/Ball.h"
#include "tests/game/rules/ScriptedRandom.h"
#include "tests/game/stages/StageFixture.h"

#include <OgreOverlay.h>
#include <OgreOverlayManager.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>

#include <cmath>
#include <iterator>

using namespace Solvane;
using namespace StageTests;

namespace {

// Far outside every arena: a group drawn around it lands outside the central square.
const Ogre::Vector3 kFarAway(5000, 0, 5000);

// Adds helpers that fill the world, read enemy counts and the next listener, and lay out draw
// lists for a group.
class StageProcedureTest : public StageFixture {
protected:
    // `count` enemies where no formation of the test reaches.
    void fillWithEnemies(int count)
    {
        // Enemies sit at x 8000, 100 apart on z, so none crowds another and none lies near a
        // formation drawn around kFarAway or the origin.
        for (int i = 0; i < count; ++i)
            world->createEnemy<EnemyBaller>(Ogre::Vector3(8000, 0, 100.0f * i), Ogre::Quaternion::IDENTITY, 1);
    }
    std::size_t enemyCount() const { return world->enemies.size(); }
    // True once the game data's next listener is a result scene, the sign that the stage has
    // ended.
    bool resultNamed() { return dynamic_cast<SVResultFrameListener*>(SVGameData::getSingleton()->nextListener) != nullptr; }
    // The nine preamble draws for a group: size, the two distance draws on x and on z, the
    // distance from the player, the yaw and the direction of a line.
    static std::vector<int> preamble(int n, int dx1, int dx2, int dz1, int dz2, int d, int yaw, int ex, int ez)
    {
        // The draws come back in this order, and a test appends the entry and gate draws after
        // them.
        return {n, dx1, dx2, dz1, dz2, d, yaw, ex, ez};
    }
    static std::vector<int> join(std::vector<int> a, const std::vector<int>& b)
    {
        // a is taken by value, so join returns a new list and leaves its arguments unchanged.
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

TEST_F(StageProcedureTest, GroupPreambleDrawsNineThenTheEntryThenTheGate)
{
    struct Case {
        const char* what;
        int enemiesBefore;
        int chain;
        int entryValue;
        int gateValue;
        unsigned long draws;
    };
    // Water at level 1: entries 0 (Baller line) and 1 (Cuber line, gate rand() % 2 == 0).
    const Case cases[] = {
        {"limit reached: the preamble only", 10, 0, 0, 0, 9},
        {"limit reached, a long chain lifts it", 10, 5, 0, 0, 10},
        {"entry without a gate", 0, 0, 0, 0, 10},
        {"gate shut: its draw is made", 0, 0, 1, 1, 11},
        {"gate open", 0, 0, 1, 0, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build<SVStage0FrameListener>();
        // The player stands at kFarAway, so every point the group draws lands outside the central
        // square and the enemy count never changes.
        startPlay(10, kFarAway);
        fillWithEnemies(c.enemiesBefore);
        SVGameData::getSingleton()->energyChain = c.chain;
        // Level 1 is where, by the case comment, Water opens only entries 0 and 1.
        stage->level = 1;
        ScriptedRandom random(join(preamble(0, 0, 0, 0, 0, 0, 0, 0, 0), {c.entryValue, c.gateValue}));
        stages::spawnGroup(*stage, stages::kWaterRules, kFarAway);
        EXPECT_EQ(random.draws(), c.draws);
        EXPECT_EQ(enemyCount(), std::size_t(c.enemiesBefore)) << "every point lies outside the central square";
    }
}

TEST_F(StageProcedureTest, GroupIsPlacedFromItsDraws)
{
    struct Case {
        const char* what;
        const WaveStageSpec* spec;
        int level;
        std::vector<int> draws;
        int enemies;
        Ogre::Vector3 first;
        int enemyLevel;
        std::vector<Ogre::Vector3> later = {}; // the points after the first, in name order
    };
    // With equal draw pairs the direction is (0.1, 0, 0.1) and the distance 250, so the start lies
    // 250 / √2 ≈ 176.8 along both x and z.
    const float diagonal = 250 / std::sqrt(2.0f);
    const auto ringAt = [](float degrees) {
        const float a = degrees * Ogre::Math::fDeg2Rad;
        // Ring offsets use the same convention as the formation tests: radius 30, 0 degrees on +Z.
        return Ogre::Vector3(30 * std::sin(a), 0, 30 * std::cos(a));
    };
    // Unequal pairs: dx = 80 − 20 + 0.1, dz = 10 − 50 + 0.1, 250 from the player.
    const Ogre::Vector3 offDiagonal = Ogre::Vector3(60.1f, 0, -39.9f).normalisedCopy() * 250;
    const Case cases[] = {
        // n = 2 % 3 + 1 = 3; direction (0.1, 0, 0.1); distance 100 + 150; the line's end equals
        // its start (ex = ez = 0), so its later points crowd the first.
        {"line of three on one point", &stages::kWaterRules, 1,
         join(preamble(2, 50, 50, 0, 0, 100, 90, 0, 0), {0}), 1, {diagonal, 0, diagonal}, 1},
        // Three Ballers 120° apart on a ring of radius 30 around the start.
        {"ring around the start", &stages::kEarthRules, 4,
         join(preamble(2, 50, 50, 0, 0, 100, 0, 5, 5), {0}), 3, {diagonal, 0, diagonal + 30}, 4,
         {Ogre::Vector3(diagonal, 0, diagonal) + ringAt(120), Ogre::Vector3(diagonal, 0, diagonal) + ringAt(240)}},
        // Life's halved Snake line: n = 1 asks for no Snake at all, after its gate draw.
        {"half of one is none", &stages::kLifeRules, 45,
         join(preamble(0, 50, 50, 0, 0, 100, 0, 5, 5), {5, 1}), 0, {}, 0},
        {"half of three is one", &stages::kLifeRules, 45,
         join(preamble(2, 50, 50, 0, 0, 100, 0, 5, 5), {5, 1}), 1, {diagonal, 0, diagonal}, 45},
        // n = 4 gives two Snakes on a line of 4 × 30 along (1, 0, 1): 60 apart.
        {"half of four is two, on the group's line", &stages::kLifeRules, 45,
         join(preamble(3, 50, 50, 0, 0, 100, 0, 5, 5), {5, 1}), 2, {diagonal, 0, diagonal}, 45,
         {Ogre::Vector3(diagonal, 0, diagonal) + Ogre::Vector3(1, 0, 1).normalisedCopy() * 60}},
        // n = 2: a Baller line of 2 × 30 along (30, 0, 80), its points 30 apart.
        {"line of two off the diagonal", &stages::kWaterRules, 1,
         join(preamble(1, 80, 20, 10, 50, 100, 0, 30, 80), {0}), 2, offDiagonal, 1,
         {offDiagonal + Ogre::Vector3(30, 0, 80).normalisedCopy() * 30}},
        // Life's boss entry: one boss of level 1 at the start, whatever the stage's level.
        {"single boss of level 1", &stages::kLifeRules, 45,
         join(preamble(0, 50, 50, 0, 0, 100, 0, 5, 5), {7, 3}), 1, {diagonal, 0, diagonal}, 1},
        {"boss gate shut", &stages::kLifeRules, 45, join(preamble(0, 50, 50, 0, 0, 100, 0, 5, 5), {7, 5}), 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build<SVStage0FrameListener>();
        // The field size is taken from the tested spec's arena, since the listener built is always
        // Water's.
        stage->fieldSize = c.spec->arena->fieldSize;
        startPlay(10, Ogre::Vector3::ZERO);
        stage->level = c.level;
        ScriptedRandom random(c.draws);
        stages::spawnGroup(*stage, *c.spec, Ogre::Vector3::ZERO);
        ASSERT_EQ(enemyCount(), std::size_t(c.enemies));
        if (c.enemies == 0)
            continue;
        // Iteration follows name order; with fewer than ten enemies that is also the order they
        // were made.
        SVEnemy* first = world->enemies.begin()->second;
        EXPECT_LT(first->getPosition().distance(c.first), 0.01f) << first->getPosition();
        EXPECT_EQ(first->level, c.enemyLevel);
        // Checks the total before walking later, so the iterator never runs past the end of the
        // index.
        ASSERT_EQ(c.later.size() + 1, enemyCount());
        auto later = std::next(world->enemies.begin());
        for (const Ogre::Vector3& expected : c.later) {
            EXPECT_LT(later->second->getPosition().distance(expected), 0.01f) << later->second->getPosition();
            ++later;
        }
    }
}

TEST_F(StageProcedureTest, GroupTakesTheYawAndTheRingRadiusOfItsDraws)
{
    build<SVStage1FrameListener>();
    startPlay(10, Ogre::Vector3::ZERO);
    stage->level = 4;
    // n = 1: a ring of one Baller at start + (0, 0, 10); yaw 90 degrees.
    ScriptedRandom random(join(preamble(0, 50, 50, 50, 50, 0, 90, 0, 0), {0}));
    // Equal pairs give direction (1, 0, 1), and a distance draw of 0 gives 150. The start is (100,
    // 0, −100) + 150 / √2 × (1, 0, 1) ≈ (206.1, 0, 6.1), and the single ring point sits 10 further
    // along +Z.
    stages::spawnGroup(*stage, stages::kEarthRules, Ogre::Vector3(100, 0, -100));
    ASSERT_EQ(enemyCount(), 1u);
    SVEnemy* baller = world->enemies.begin()->second;
    const Ogre::Vector3 start = Ogre::Vector3(100, 0, -100) + Ogre::Vector3(1, 0, 1).normalisedCopy() * 150;
    EXPECT_LT(baller->getPosition().distance(start + Ogre::Vector3(0, 0, 10)), 0.01f);
    const Ogre::Quaternion yaw(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    // The yaw draw of 90 becomes the Baller's orientation about +Y.
    EXPECT_TRUE(baller->getOrientation().equals(yaw, Ogre::Radian(1e-4)));
}

TEST_F(StageProcedureTest, MilestonePatternChainsAndForcedValues)
{
    struct Case {
        int stage;
        int level;
        std::vector<int> chain;
        unsigned long draws;
        int pattern;
    };
    // Each chain lists the draws choosePattern is fed. draws shows where it stopped: a case such
    // as Water at 30 takes two draws and is then forced to 7, while Water at 31 draws a third
    // value and keeps it.
    const Case cases[] = {
        {0, 10, {7}, 1, 1},            // Water: rand() % 3 only
        {0, 11, {7, 7}, 2, 1},
        {0, 30, {7, 3}, 2, 7},         // forced after two draws
        {0, 31, {7, 3, 2}, 3, 2},
        {0, 42, {7, 3, 2, 1}, 4, 9},
        {0, 60, {7, 3, 2, 1}, 4, 9},
        {1, 27, {8}, 1, 3},            // Earth
        {1, 36, {8, 6}, 2, 9},
        {1, 41, {8, 6, 13}, 3, 3},
        {2, 36, {1, 2, 3}, 3, 9},      // Air
        {2, 30, {1, 7}, 2, 1},
        {4, 12, {3}, 1, 4},            // Life: forced after the one draw
        {4, 36, {3, 5}, 2, 9},
        {4, 60, {3, 5, 7}, 3, 10},
        {4, 59, {3, 5, 7}, 3, 7},
    };
    for (const Case& c : cases) {
        // The ScriptedRandom is local to each case, so its draw count starts from zero for every
        // choice.
        ScriptedRandom random(c.chain);
        const int p = stages::choosePattern(stages::kWaveStages[c.stage]->patternChoice, c.level);
        EXPECT_EQ(p, c.pattern) << "stage " << c.stage << " level " << c.level;
        EXPECT_EQ(random.draws(), c.draws) << "stage " << c.stage << " level " << c.level;
    }
}

TEST_F(StageProcedureTest, GroupEntriesOpenWithTheLevel)
{
    struct Case {
        int stage;
        int level;
        int entries;
    };
    const Case cases[] = {
        {0, 10, 2}, {0, 11, 3}, {0, 21, 4}, {0, 31, 5}, {1, 15, 3}, {1, 16, 5}, {1, 51, 6},
        {2, 20, 5}, {2, 21, 6}, {2, 51, 7}, {4, 10, 3}, {4, 11, 5}, {4, 31, 6}, {4, 41, 8},
    };
    for (const Case& c : cases) {
        const WaveStageSpec& spec = *stages::kWaveStages[c.stage];
        EXPECT_EQ(stages::bandValue(spec.entryBands, c.level), c.entries) << c.stage << " at " << c.level;
        // At level 100 the bands must still name no more entries than the spec has, so a late
        // level never reads past the entry table.
        EXPECT_LE(stages::bandValue(spec.entryBands, 100), spec.entryCount);
    }
}

TEST_F(StageProcedureTest, MilestoneSpawnsItsPattern)
{
    struct Case {
        const char* what;
        int stage;
        int previousLevel;
        int score;
        std::vector<int> fired;  // markers fired before
        std::vector<int> patternDraws;
        int marker;
        int enemies;
        int enemyLevel;
        Ogre::Vector3 onePoint;
    };
    // previousLevel and score decide which milestone the frame reaches. The markers in fired are
    // set beforehand so earlier milestones do not fire first, and marker is the one the frame must
    // set.
    const Case cases[] = {
        {"Water at 10: ten Ballers on 350", 0, 9, 3000, {}, {3}, 100, 10, 10, {0, -10, 350}},
        {"Water at 30: the single Snake", 0, 29, 20000, {}, {1, 1}, 150, 1, 30, {0, 30, 400}},
        {"Water at 31: drawn, not forced", 0, 29, 21000, {}, {1, 1, 2}, 150, 10, 31, {400, 10, 400}},
        {"Water at 42: three bosses of level 0", 0, 30, 120000, {150, 151, 152, 153}, {0, 0, 0, 0}, 154, 3, 0, {0, 30, 470}},
        {"Earth at 36: three bosses of level 1", 1, 30, 60000, {150, 151}, {0, 0}, 152, 3, 1, {0, 30, 100}},
        {"Earth pattern 6 loses its two edge points", 1, 30, 120000, {150, 151, 152, 153}, {0, 0, 6}, 154, 8, 42, {240, -10, 240}},
        {"Air at 36: one boss of level 2", 2, 30, 60000, {150, 151}, {0, 0, 0}, 152, 1, 2, {0, 50, 200}},
        {"Life at 12: two Snakes on 450", 4, 9, 1100, {}, {0}, 100, 2, 12, {0, 30, 450}},
        {"Life at 60: one boss of level 2 at the centre", 4, 30, 300000,
         {150, 151, 152, 153, 154, 155, 156, 157, 158, 159}, {0, 0, 0}, 160, 1, 2, {0, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stage goes before the world, and the new world is made before the listener, as in
        // StageFixture::build.
        stage.reset(nullptr);
        world.reset();
        world = std::make_unique<SVWorld>(sceneManager(), 0);
        stage.reset(createStageListener(c.stage, nullptr, camera));
        stage->createScene(sceneManager());
        startPlay(10, kFarAway);
        // Pre-set markers stand for milestones already played, so this frame moves on to the next
        // one.
        for (int m : c.fired)
            stage->onceFlags[m] = true;
        stage->level = c.previousLevel;
        SVGameData::getSingleton()->score = c.score;
        // The group first: its nine draws and the entry draw (entry 0 has no gate), far away.
        ScriptedRandom random(join(preamble(0, 0, 0, 0, 0, 0, 0, 0, 0), join({0}, c.patternDraws)));
        ASSERT_TRUE(stage->frameEnded(frame(0)));
        if (c.marker >= 0) {
            EXPECT_TRUE(stage->onceFlags[c.marker]);
        }
        ASSERT_EQ(enemyCount(), std::size_t(c.enemies));
        bool found = false;
        for (const auto& entry : world->enemies) {
            // Every enemy must carry the milestone's level, which can differ from the stage level:
            // 0, 1 or 2 for bosses.
            EXPECT_EQ(entry.second->level, c.enemyLevel);
            found = found || entry.second->getPosition().distance(c.onePoint) < 0.01f;
        }
        EXPECT_TRUE(found) << "no enemy at " << c.onePoint;
    }
}

// A score of 16000 lifts the level to 26, and the markers 100 to 103 passed on the way fire one
// per frame, in order, across four frames. A fifth frame adds no enemies.
TEST_F(StageProcedureTest, PassedThresholdsFireOnePerFrame)
{
    build<SVStage1FrameListener>();
    startPlay(10, kFarAway);
    stage->level = 10;
    SVGameData::getSingleton()->score = 16000;  // level 26 from now on
    ScriptedRandom random;
    const int expected[] = {100, 101, 102, 103};
    for (int marker : expected) {
        ASSERT_TRUE(stage->frameEnded(frame(0)));
        EXPECT_EQ(stage->level, 26);
        // After the frame for marker m, exactly the markers up to m are set and none beyond it.
        for (int m = 100; m <= 103; ++m)
            EXPECT_EQ(stage->onceFlags[m], m <= marker) << "after the frame of " << marker;
    }
    const std::size_t before = enemyCount();
    ASSERT_TRUE(stage->frameEnded(frame(0)));
    EXPECT_EQ(enemyCount(), before) << "nothing more fires";

    // From 30 on only the high thresholds count.
    SVGameData::getSingleton()->score = 20000;
    ASSERT_TRUE(stage->frameEnded(frame(0)));
    EXPECT_EQ(stage->level, 30);
    EXPECT_TRUE(stage->onceFlags[150]);
    ASSERT_TRUE(stage->frameEnded(frame(0)));
    EXPECT_EQ(stage->level, 32);
    EXPECT_FALSE(stage->onceFlags[151]);
}

TEST_F(StageProcedureTest, PlayGateWaitsForSevenSecondsAndThePlayer)
{
    struct Case {
        float elapsed;
        bool player;
        bool rulesRun;
    };
    // Rules run at exactly 7 seconds but not at 6.99, and never without a player, even at 30
    // seconds.
    const Case cases[] = {{6.99f, true, false}, {7, true, true}, {30, false, false}};
    for (const Case& c : cases) {
        build<SVStage0FrameListener>();
        stage->introTime = 0;
        stage->playerCreated = true;
        stage->elapsedTime = c.elapsed;
        if (c.player)
            world->createMyCharacter(kFarAway, Ogre::Quaternion::IDENTITY);
        SVGameData::getSingleton()->score = 5000;
        ScriptedRandom random;
        ASSERT_TRUE(static_cast<SVStage0FrameListener*>(stage.get())->stageRules(frame(0)));
        // Running rules shows in two ways: the level leaves 0 and the random source is drawn.
        EXPECT_EQ(stage->level != 0, c.rulesRun) << c.elapsed;
        EXPECT_EQ(random.draws() > 0, c.rulesRun) << c.elapsed;
    }
}

TEST_F(StageProcedureTest, TimeLimitFadesThenEndsWithTheResult)
{
    struct Case {
        int stage;
        float elapsed;
        bool fade;
        bool ends;
    };
    // Water fades only after 595 and ends only after 600; Life does the same at 295 and 300. Earth
    // ends after 600, and Air at 599 is already fading.
    const Case cases[] = {
        {0, 595, false, false},  {0, 595.01f, true, false}, {0, 600, true, false}, {0, 600.01f, true, true},
        {4, 295, false, false},  {4, 295.01f, true, false}, {4, 300, true, false}, {4, 300.01f, true, true},
        {1, 600.01f, true, true}, {2, 599, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " at " + std::to_string(c.elapsed));
        stage.reset();
        world.reset();
        world = std::make_unique<SVWorld>(sceneManager(), 0);
        stage.reset(createStageListener(c.stage, nullptr, camera));
        stage->createScene(sceneManager());
        startPlay(c.elapsed, kFarAway);
        // Walk the flags past every launch and milestone so only the limit acts.
        for (int i = 0; i < 1000; ++i)
            stage->onceFlags[i] = i != stages::kTimeLimitFadeMarker;
        SVGameData* record = SVGameData::getSingleton();
        const int totalBefore = record->totalScore[c.stage];
        record->score = 5;
        ScriptedRandom random;
        // frameEnded returns false on the frame that ends the stage and names the result scene.
        const bool goesOn = stage->frameEnded(frame(0));
        EXPECT_EQ(goesOn, !c.ends);
        EXPECT_EQ(stage->onceFlags[stages::kTimeLimitFadeMarker], c.fade);
        EXPECT_EQ(resultNamed(), c.ends);
        // The result scene recorded the play for this stage.
        EXPECT_EQ(record->totalScore[c.stage] - totalBefore, c.ends ? 5 : 0);
        // The next listener is deleted and cleared, so a result scene made in one case does not
        // remain for the next.
        delete SVGameData::getSingleton()->nextListener;
        SVGameData::getSingleton()->nextListener = nullptr;
    }
}

TEST_F(StageProcedureTest, SkyThinsByTheStagesSavedTotal)
{
    struct Case {
        int stage;
        int totals[5];
        int score;
        float rate;
    };
    // Water's 99500 plus a score of 400 gives a rate of 1, while plus 500 reaches 100000 and gives
    // 0. Earth with nothing saved stays at 100, and Air's 40000 plus 2500 gives 58.
    const Case cases[] = {
        {0, {99500, 0, 0, 0, 0}, 400, 1},
        {0, {99500, 0, 0, 0, 0}, 500, 0},
        {1, {0, 0, 0, 0, 0}, 0, 100},
        {2, {0, 0, 40000, 0, 0}, 2500, 58},
        {4, {0, 100000, 0, 0, 0}, 0, 0},  // Life reads Earth's total
        {4, {0, 0, 0, 0, 100000}, 0, 100},
    };
    for (const Case& c : cases) {
        stage.reset();
        world.reset();
        world = std::make_unique<SVWorld>(sceneManager(), 0);
        stage.reset(createStageListener(c.stage, nullptr, camera));
        stage->createScene(sceneManager());
        SVGameData* record = SVGameData::getSingleton();
        for (int i = 0; i < 5; ++i)
            record->totalScore[i] = c.totals[i];
        record->score = c.score;
        ScriptedRandom random;
        // A frame of 0.01 seconds is enough for the stage to set the sky emitter's rate.
        ASSERT_TRUE(stage->frameEnded(frame(0.01f)));
        // skyParticles is read directly, so only indices whose listener fills it appear in these
        // cases.
        EXPECT_EQ(stage->skyParticles->getEmitter(0)->getEmissionRate(), c.rate) << "stage " << c.stage;
    }
}

TEST_F(StageProcedureTest, ShootingStarsFollowTheirSchedule)
{
    build<SVStage2FrameListener>();
    auto stars = [&] { return world->shots.size(); };

    // The first frame of the scene, in the orbit and with no player, launches batch 0.
    {
        // One star takes six draws. These values put it at (−10, 347, −496), facing 90 degrees
        // down about X.
        ScriptedRandom random({510, 20, 47, 3, 499, 7});
        ASSERT_TRUE(stage->frameEnded(frame(0.01f)));
        EXPECT_EQ(random.draws(), 6u);
        ASSERT_EQ(stars(), 1u);
        SVShot* star = world->shots.begin()->second;
        EXPECT_NE(dynamic_cast<SVShootingStar*>(star), nullptr);
        EXPECT_EQ(star->getPosition(), Ogre::Vector3(-10, 347, -496));
        const Ogre::Quaternion down(Ogre::Degree(90), Ogre::Vector3::UNIT_X);
        EXPECT_TRUE(star->getOrientation().equals(down, Ogre::Radian(1e-4)));
        // The sixth draw, made once the star exists, sets its fall.
        EXPECT_LT(star->getLinearVelocity().distance(Ogre::Vector3(100, -107, 50)), 1e-3) << star->getLinearVelocity();
    }
    // The schedule on its own, without stepping the world (stars that land end by themselves).
    struct Step {
        // Batch k launches only once elapsed time passes 5k seconds: 5.0 launches nothing, 5.01
        // does. A jump from 9 to 21 launches batches 2, 3 and 4 in one call.
        float elapsed;
        std::size_t newStars;
    };
    const Step steps[] = {
        {4.99f, 0},  // batch 1 not yet
        {5.0f, 0},   // exactly 5 launches nothing
        {5.01f, 1},  // batch 1
        {9.0f, 0},
        {21.0f, 3},  // 9 to 21 in one frame: batches 2, 3 and 4
    };
    for (const Step& s : steps) {
        stage->elapsedTime = s.elapsed;
        const std::size_t before = stars();
        ScriptedRandom random;
        stages::launchShootingStars(*stage);
        EXPECT_EQ(stars() - before, s.newStars) << "at " << s.elapsed;
        // Six draws are made for each star launched, and none when nothing is due.
        EXPECT_EQ(random.draws(), 6 * s.newStars) << "at " << s.elapsed;
    }

    struct Batch {
        int batch;
        std::size_t stars;
    };
    // Later batches launch more stars: one at batch 30, two from 31 to 50, three from 51.
    const Batch batches[] = {{30, 1}, {31, 2}, {50, 2}, {51, 3}, {59, 3}};
    for (const Batch& b : batches) {
        // Marking every earlier batch as done leaves only batch b due at its own time.
        for (int i = 0; i < b.batch; ++i)
            stage->onceFlags[rules::kShootingStarFirstMarker + i] = true;
        stage->elapsedTime = 5.0f * b.batch;
        const std::size_t before = stars();
        ScriptedRandom random;
        stages::launchShootingStars(*stage);
        // At exactly 5b seconds the batch must still wait.
        EXPECT_EQ(stars(), before) << "batch " << b.batch << " exactly at its time";
        stage->elapsedTime = 5.0f * b.batch + 0.01f;
        stages::launchShootingStars(*stage);
        EXPECT_EQ(stars() - before, b.stars) << "batch " << b.batch;
        EXPECT_EQ(random.draws(), 6 * b.stars) << "batch " << b.batch;
    }
    ScriptedRandom random;
    // Past the last batch, with every marker set, no star draws any value.
    stage->elapsedTime = 10000;
    stages::launchShootingStars(*stage);
    EXPECT_EQ(random.draws(), 0u) << "no star after the last batch";
}

TEST_F(StageProcedureTest, OneLongFrameLaunchesTheWholeSchedule)
{
    build<SVStage2FrameListener>();
    ScriptedRandom random;
    stage->elapsedTime = 400;
    stages::launchShootingStars(*stage);
    // One call at 400 seconds launches every batch, 98 stars at six draws each, and sets all
    // kShootingStarBatches markers.
    EXPECT_EQ(random.draws(), 98u * 6u);
    for (int i = 0; i < rules::kShootingStarBatches; ++i)
        EXPECT_TRUE(stage->onceFlags[rules::kShootingStarFirstMarker + i]);
}

// A body of a chosen type, registered like any object of the world.
class TypedBall : public SceneObjects::Ball {
public:
    // A Ball of size 5 whose typeName is set by hand, so a test can make a body of any type.
    TypedBall(const Ogre::String& name, const Ogre::String& type) : Ball(name, 5) { typeName = type; }
};
class UpdraftWorld : public SVWorld {
public:
    using SVWorld::SVWorld;
    // Registers the ball under its name and enables its dynamics, so that its body holds a force
    // that dBodyGetForce can read.
    TypedBall* add(const Ogre::String& name, const Ogre::String& type, const Ogre::Vector3& position)
    {
        auto* ball = new TypedBall(name, type);
        ball->setPosition(position);
        registerObject(name, ball);
        ball->setDynamicsEnabled(true, false);
        return ball;
    }
};

TEST_F(StageProcedureTest, UpdraftsPushEverythingButShotsAndItemsUpwards)
{
    struct Case {
        const char* type;
        Ogre::Vector3 position;
        bool pushed;
    };
    // The mychara cases set the footprint's edge at x = 200: 200 is pushed, 199.9 is not. Height
    // does not matter (y = 1000 is pushed), and the types shot, item, enemy_shot and undef are
    // never pushed.
    const Case cases[] = {
        {"mychara", {200, 0, 300}, true},     {"mychara", {199.9f, 0, 300}, false},
        {"enemy", {300, 1000, 300}, true},    {"enemy", {300, 0, -300}, true},
        {"enemy", {-350, 0, -350}, true},     {"enemy", {-350, 0, 350}, true},
        {"shot", {300, 0, 300}, false},       {"item", {300, 0, 300}, false},
        {"enemy_shot", {300, 0, 300}, false}, {"undef", {0, 0, 0}, false},
        {"character", {500, -30, 500}, true},
    };
    auto* earth = build<SVStage1FrameListener>();
    // The world is swapped after the stage is built, and pushUpdrafts reads only the stage's
    // updrafts array, so the new world's balls are tested against the Earth footprints.
    world.reset();
    auto* updraftWorld = new UpdraftWorld(sceneManager(), 0);
    world.reset(updraftWorld);
    std::vector<TypedBall*> balls;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        balls.push_back(updraftWorld->add("ball" + std::to_string(i), cases[i].type, cases[i].position));
    stages::pushUpdrafts(earth->updrafts);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const dReal* force = dBodyGetForce(balls[i]->getBody());
        EXPECT_EQ(force[0], 0) << i;
        // A pushed body gets exactly 700 upward on y and nothing on x or z.
        EXPECT_EQ(force[1], cases[i].pushed ? 700 : 0) << cases[i].type << " at " << cases[i].position;
        EXPECT_EQ(force[2], 0) << i;
    }
}

TEST_F(StageProcedureTest, UpdraftPushRunsInTheStageFrameAfterTheGate)
{
    auto* life = build<SVTimeAttackFrameListener>();
    world.reset();
    auto* updraftWorld = new UpdraftWorld(sceneManager(), 0);
    world.reset(updraftWorld);
    stage->introTime = 0;
    stage->playerCreated = true;
    world->createMyCharacter(kFarAway, Ogre::Quaternion::IDENTITY);
    TypedBall* ball = updraftWorld->add("ball", "enemy", Ogre::Vector3(500, 0, -700));
    ScriptedRandom random;
    // At 6 seconds the play gate is shut, so stageRules must not push; at 8 it is open, and the
    // ball must get the 700 push.
    stage->elapsedTime = 6;
    ASSERT_TRUE(life->stageRules(frame(0)));
    EXPECT_EQ(dBodyGetForce(ball->getBody())[1], 0) << "before the gate";
    stage->elapsedTime = 8;
    ASSERT_TRUE(life->stageRules(frame(0)));
    EXPECT_EQ(dBodyGetForce(ball->getBody())[1], 700);
}

}
