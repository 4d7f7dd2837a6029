/*
 * Checks how formations are placed in the world: lines and rings of one kind, the rule that drops
 * a point too close to an enemy already in the world's index, the cut at the central square, the
 * orientation and level each enemy gets, the class each kind makes, composite rows, and whether
 * every milestone pattern fits its arena. Each case first calls freshWorld so the index starts
 * empty. It then spawns through the bare scene listener or the stages helpers, and reads the
 * positions back in creation order through enemiesInOrder.
 */
#include "game/actors/enemies/EnemyBaller.h"
#include "game/actors/enemies/EnemyBoss.h"
#include "game/actors/enemies/EnemyChakram.h"
#include "game/actors/enemies/EnemyCuber.h"
#include "game/actors/enemies/EnemySnake.h"
#include "game/actors/enemies/EnemySpear.h"
#include "game/actors/enemies/EnemyStar.h"
#include "game/actors/enemies/EnemyTriangler.h"
#include "game/stages/FormationSpawner.h"
#include "game/stages/StageTables.h"
#include "tests/game/rules/ScriptedRandom.h"
#include "tests/game/stages/StageFixture.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

using namespace Solvane;
using namespace StageTests;

namespace {

// Owns a bare SVActionFrameListener with no stage behind it, so spawn calls run against a world
// each case can replace at will.
class FormationTest : public ActionTests::ActionFixture {
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        // The listener gets a null first argument and the fixture's camera. Its field size is
        // pinned to 1000, and the line cases below expect a point to be dropped once |x| or |z|
        // reaches 500: 499.9 stands, 500 does not.
        scene = std::make_unique<SVActionFrameListener>(nullptr, camera);
        scene->fieldSize = 1000;
    }
    void TearDown() override
    {
        // Released before the base TearDown, the reverse of the order SetUp used.
        scene.reset();
        ActionFixture::TearDown();
    }
    void freshWorld()
    {
        // The old world is destroyed before the new one is made, so each case starts with an empty
        // enemy index on the same scene manager.
        world.reset();
        world = std::make_unique<SVWorld>(sceneManager(), 0);
    }
    // In the order they were made: names count up, but "enemy10" sorts before "enemy2".
    std::vector<SVEnemy*> enemiesInOrder()
    {
        std::vector<std::pair<int, SVEnemy*>> numbered;
        // substr(5) skips a five-character prefix, and stoi throws if the rest is not a number, so
        // every name in the index must carry that prefix followed by digits.
        for (const auto& entry : world->enemies)
            numbered.emplace_back(std::stoi(entry.first.substr(5)), entry.second);
        // Sorting by the parsed number puts enemy2 before enemy10, which plain name order would
        // not.
        std::sort(numbered.begin(), numbered.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<SVEnemy*> out;
        for (const auto& n : numbered)
            out.push_back(n.second);
        return out;
    }
    std::vector<Ogre::Vector3> positions()
    {
        std::vector<Ogre::Vector3> out;
        for (SVEnemy* enemy : enemiesInOrder())
            out.push_back(enemy->getPosition());
        return out;
    }
    void expectPositions(const std::vector<Ogre::Vector3>& expected, const char* what)
    {
        const std::vector<Ogre::Vector3> got = positions();
        // A size mismatch stops this helper at once, tagged with the case label, before any index
        // runs past the shorter vector.
        ASSERT_EQ(got.size(), expected.size()) << what;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_LT(got[i].distance(expected[i]), 0.01f) << what << ": enemy " << i << " at " << got[i];
    }

    std::unique_ptr<SVActionFrameListener> scene;
    ScriptedRandom random;
};

// The line cases expect points at start + i × (end − start) / count for i from 0 below count, so
// the end itself is never placed. For example, 0 to 120 with a count of 4 steps by 30 and gives 0,
// 30, 60 and 90. Each point is then dropped if it breaks a rule.
TEST_F(FormationTest, LinesPlaceTheirPointsThatPassTheRules)
{
    const Ogre::Quaternion q = Ogre::Quaternion::IDENTITY;
    struct Case {
        const char* what;
        Ogre::Vector3 start, end;
        int count;
        std::vector<Ogre::Vector3> placed;
    };
    // "neighbours in one call" steps by 20, so 20 lies within 25 of 0 and is dropped; "coincide"
    // puts all three points on one spot, so two are crowded out; a zero or negative count places
    // nothing.
    const Case cases[] = {
        {"one at start", {10, 5, 20}, {300, 5, 20}, 1, {{10, 5, 20}}},
        {"stops one step short of end", {0, 0, 0}, {120, 0, 0}, 4, {{0, 0, 0}, {30, 0, 0}, {60, 0, 0}, {90, 0, 0}}},
        {"start and end coincide", {50, 0, 50}, {50, 0, 50}, 3, {{50, 0, 50}}},
        // 20 apart: the second crowds the first, the third is 40 from it and stands.
        {"neighbours in one call", {0, 0, 0}, {60, 0, 0}, 3, {{0, 0, 0}, {40, 0, 0}}},
        {"cut at the central square", {300, 0, 0}, {700, 0, 0}, 4, {{300, 0, 0}, {400, 0, 0}}},
        {"square edge is outside", {500, 0, 0}, {500, 0, 400}, 2, {}},
        {"just inside the edge", {499.9f, 0, 0}, {499.9f, 0, 400}, 2, {{499.9f, 0, 0}, {499.9f, 0, 200}}},
        {"height is not tested", {0, 4000, 0}, {0, 4000, 90}, 1, {{0, 4000, 0}}},
        {"count of zero", {0, 0, 0}, {90, 0, 0}, 0, {}},
        {"negative count", {0, 0, 0}, {90, 0, 0}, -3, {}},
    };
    for (const Case& c : cases) {
        freshWorld();
        // Level 7 is passed but not checked here; only positions are compared.
        scene->spawnLine<EnemyBaller>(c.start, c.end, q, c.count, 7);
        expectPositions(c.placed, c.what);
    }
}

// The ring cases expect the angle step to be 360 / count cut down to whole degrees: 360 / 7 =
// 51.43 becomes 51, so the seventh point sits at 306 and not at 308.6.
TEST_F(FormationTest, RingsStepInWholeDegreesAndKeepTheirSpacing)
{
    struct Case {
        const char* what;
        Ogre::Vector3 centre;
        float radius;
        int count;
        std::vector<float> degrees;
    };
    // In "crowded ring" the points at 30 and 90 degrees lie within 25 of those already placed,
    // while the points 60 degrees apart are 40 apart and stand. With a zero radius all points
    // share the centre, so only the first is placed.
    const Case cases[] = {
        {"one at +Z", {0, 30, 0}, 100, 1, {0}},
        {"four a quarter apart", {0, 0, 0}, 100, 4, {0, 90, 180, 270}},
        {"seven 51 degrees apart", {0, 0, 0}, 100, 7, {0, 51, 102, 153, 204, 255, 306}},
        // Twelve on a radius of 40 are 20.9 apart: every other point is crowded out.
        {"crowded ring", {0, 0, 0}, 40, 12, {0, 60, 120, 180, 240, 300}},
        {"zero radius", {0, 50, 0}, 0, 3, {0}},
        {"none", {0, 0, 0}, 100, 0, {}},
    };
    for (const Case& c : cases) {
        freshWorld();
        scene->spawnRing<EnemyBaller>(c.centre, c.radius, Ogre::Quaternion::IDENTITY, c.count, 3);
        std::vector<Ogre::Vector3> expected;
        for (float d : c.degrees) {
            const float a = d * Ogre::Math::fDeg2Rad;
            // Angle 0 maps to +Z and grows towards +X (sin for x, cos for z), with y taken from
            // the centre; this matches the "one at +Z" case.
            expected.push_back(c.centre + Ogre::Vector3(c.radius * std::sin(a), 0, c.radius * std::cos(a)));
        }
        expectPositions(expected, c.what);
    }
}

TEST_F(FormationTest, ExistingEnemiesBlockPointsStrictlyCloserThanTwentyFive)
{
    struct Case {
        const char* what;
        Ogre::Vector3 existing;
        Ogre::Vector3 point;
        bool placed;
    };
    const Case cases[] = {
        {"exactly 25 away", {25, 0, 0}, {0, 0, 0}, true},
        {"24.9 away", {24.9f, 0, 0}, {0, 0, 0}, false},
        {"24.9 above", {0, 24.9f, 0}, {0, 0, 0}, false},
        {"25 across x and z", {15, 0, 20}, {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        freshWorld();
        // The existing enemy is a Chakram and the new one a Baller, so the rule applies across
        // kinds.
        world->createEnemy<EnemyChakram>(c.existing, Ogre::Quaternion::IDENTITY, 1);
        scene->spawnLine<EnemyBaller>(c.point, c.point, Ogre::Quaternion::IDENTITY, 1, 1);
        EXPECT_EQ(world->enemies.size(), c.placed ? 2u : 1u) << c.what;
    }

    // A ring around an enemy is blocked only where its points come near it.
    freshWorld();
    world->createEnemy<EnemyChakram>(Ogre::Vector3(100, 0, 100), Ogre::Quaternion::IDENTITY, 1);
    // With radius 30 each ring point is 30 from the Chakram and 30√2 ≈ 42.4 from its neighbours,
    // so all four are placed and the count reaches 5.
    scene->spawnRing<EnemyBaller>(Ogre::Vector3(100, 0, 100), 30, Ogre::Quaternion::IDENTITY, 4, 1);
    EXPECT_EQ(world->enemies.size(), 5u);
    freshWorld();
    world->createEnemy<EnemyChakram>(Ogre::Vector3(100, 0, 100), Ogre::Quaternion::IDENTITY, 1);
    // With radius 20 every point lies within 25 of the Chakram, so none is placed and the count
    // stays at 1.
    scene->spawnRing<EnemyBaller>(Ogre::Vector3(100, 0, 100), 20, Ogre::Quaternion::IDENTITY, 4, 1);
    EXPECT_EQ(world->enemies.size(), 1u);

    // An enemy that has left the index no longer blocks.
    world->removeObject(world->enemies.begin()->first);
    scene->spawnRing<EnemyBaller>(Ogre::Vector3(100, 0, 100), 20, Ogre::Quaternion::IDENTITY, 1, 1);
    // The one Baller takes the Chakram's place, so the size is again 1, but now it holds the new
    // enemy.
    EXPECT_EQ(world->enemies.size(), 1u);
}

TEST_F(FormationTest, EveryEnemyTakesTheFormationsOrientationAndLevel)
{
    const Ogre::Quaternion yaw(Ogre::Degree(135), Ogre::Vector3::UNIT_Y);
    // Five points on radius 200 lie 72 degrees apart, about 235 units, so none are crowded out and
    // all five must carry yaw 135 and level 42.
    scene->spawnRing<EnemyBaller>(Ogre::Vector3::ZERO, 200, yaw, 5, 42);
    ASSERT_EQ(world->enemies.size(), 5u);
    for (const auto& entry : world->enemies) {
        EXPECT_TRUE(entry.second->getOrientation().equals(yaw, Ogre::Radian(1e-4)));
        EXPECT_EQ(entry.second->level, 42);
        EXPECT_NE(dynamic_cast<EnemyBaller*>(entry.second), nullptr);
    }
}

// The tables name kinds; each kind must make its own class, in a ring and in a line alike.
TEST_F(FormationTest, EachKindMakesItsOwnClass)
{
    // Spawns one enemy per kind, with a zero-radius ring of one and a zero-length line of one, so
    // exactly one enemy stands at the origin in each case.
    struct Case {
        EnemyKind kind;
        const std::type_info& made;
    };
    const Case cases[] = {
        {EnemyKind::Baller, typeid(EnemyBaller)}, {EnemyKind::Cuber, typeid(EnemyCuber)},
        {EnemyKind::Triangler, typeid(EnemyTriangler)}, {EnemyKind::Spear, typeid(EnemySpear)},
        {EnemyKind::Chakram, typeid(EnemyChakram)}, {EnemyKind::Snake, typeid(EnemySnake)},
        {EnemyKind::Star, typeid(EnemyStar)}, {EnemyKind::Boss, typeid(EnemyBoss)},
    };
    for (const Case& c : cases) {
        for (bool ring : {true, false}) {
            freshWorld();
            if (ring)
                stages::spawnRingOf(*scene, c.kind, Ogre::Vector3::ZERO, 0, Ogre::Quaternion::IDENTITY, 1, 1);
            else
                stages::spawnLineOf(*scene, c.kind, Ogre::Vector3::ZERO, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, 1, 1);
            ASSERT_EQ(world->enemies.size(), 1u) << c.made.name();
            SVEnemy* made = world->enemies.begin()->second;
            // typeid of the dereferenced pointer gives the most-derived class here because SVEnemy
            // is polymorphic (it is the source of the dynamic_cast above).
            EXPECT_EQ(typeid(*made), c.made) << (ring ? "ring" : "line");
        }
    }
}

// Square, cross and pinwheel rows are lines, one call each, in their written order, and each
// line has its own yaw: the square's and the pinwheel's legs face 0, 90, 180 and 270 degrees,
// the cross's 0 and 180. Rings and lines face the row's yaw.
TEST_F(FormationTest, CompositeFormationsAreTheirLines)
{
    struct Placed {
        Ogre::Vector3 position;
        float yawDegrees;
    };
    struct Case {
        const char* what;
        Formation formation;
        float fieldSize;
        std::vector<Placed> placed;
    };
    // square legs run corner to corner, so 300 to −300 with a count of 2 gives 300 and 0 on each
    // leg. The cross lines run from y 10 to y 30, so their middle point lies at (0, 20, 0). On the
    // 800 field the cross steps by 160, and its starts at ±400 sit on the square's edge.
    const Case cases[] = {
        {"square", stages::rows::square(EnemyKind::Cuber, 300, 20, 2), 1000,
         {{{300, 20, 300}, 0}, {{0, 20, 300}, 0}, {{-300, 20, 300}, 90}, {{-300, 20, 0}, 90},
          {{-300, 20, -300}, 180}, {{0, 20, -300}, 180}, {{300, 20, -300}, 270}, {{300, 20, 0}, 270}}},
        // The second line's middle point falls on the first line's: it is crowded out.
        {"cross", stages::rows::cross(EnemyKind::Triangler, 400, 10, 30, 2), 1000,
         {{{400, 10, 400}, 0}, {{0, 20, 0}, 0}, {{400, 10, -400}, 180}}},
        // Earth's pattern 6: both lines start on the edge of an 800 field.
        {"cross on the edge", stages::rows::cross(EnemyKind::Spear, 400, -10, -10, 5), 800,
         {{{240, -10, 240}, 0}, {{80, -10, 80}, 0}, {{-80, -10, -80}, 0}, {{-240, -10, -240}, 0},
          {{240, -10, -240}, 180}, {{80, -10, -80}, 180}, {{-80, -10, 80}, 180}, {{-240, -10, 240}, 180}}},
        {"pinwheel", stages::rows::pinwheel(EnemyKind::Chakram, 2), 1000,
         {{{300, 30, 300}, 0}, {{-50, 25, 350}, 0}, {{-300, 30, 300}, 90}, {{-350, 25, -50}, 90},
          {{-300, 30, -300}, 180}, {{50, 25, -350}, 180}, {{300, 30, -300}, 270}, {{350, 25, 50}, 270}}},
        {"ring with its own level", stages::rows::ring(EnemyKind::Boss, {0, 50, 0}, 0, 0, 1, 2), 1000,
         {{{0, 50, 0}, 0}}},
        {"ring with its yaw", stages::rows::ring(EnemyKind::Baller, {0, 30, 0}, 100, 90, 2), 1000,
         {{{0, 30, 100}, 90}, {{0, 30, -100}, 90}}},
        {"line with its yaw",
         {FormationShape::Line, EnemyKind::Spear, {0, 0, 0}, {100, 0, 0}, 0, 270, 2, kStageLevel}, 1000,
         {{{0, 0, 0}, 270}, {{50, 0, 0}, 270}}},
    };
    // The field size is set per case, because the 800 field is what drops the cross's starting
    // points.
    for (const Case& c : cases) {
        freshWorld();
        scene->fieldSize = c.fieldSize;
        // Level 17 stands for the stage's level and is used only where the formation carries
        // kStageLevel.
        stages::spawnFormation(*scene, c.formation, 17);
        std::vector<Ogre::Vector3> positions;
        for (const Placed& p : c.placed)
            positions.push_back(p.position);
        expectPositions(positions, c.what);
        const std::vector<SVEnemy*> made = enemiesInOrder();
        ASSERT_EQ(made.size(), c.placed.size()) << c.what;
        for (std::size_t i = 0; i < made.size(); ++i) {
            const Ogre::Quaternion facing(Ogre::Degree(c.placed[i].yawDegrees), Ogre::Vector3::UNIT_Y);
            // Orientations are compared within 0.01 degrees of a pure yaw about +Y.
            EXPECT_TRUE(made[i]->getOrientation().equals(facing, Ogre::Degree(0.01f)))
                << c.what << ": enemy " << i << " should face yaw " << c.placed[i].yawDegrees
                << " degrees, faces " << made[i]->getOrientation();
        }
        // A formation that carries kStageLevel takes the 17 passed above; any other keeps its own
        // level, as the Boss ring keeps 2.
        const int level = c.formation.level == kStageLevel ? 17 : c.formation.level;
        for (const auto& entry : world->enemies)
            EXPECT_EQ(entry.second->level, level) << c.what;
    }
}

// With the fields of the stages, every milestone point is placed, except the two points of
// Earth's pattern 6 that start on the edge of the central square, and the crossing point of
// Water's pattern 8, whose two lines meet there.
TEST_F(FormationTest, MilestonePatternsFitTheirArenas)
{
    // Only these indices of kWaveStages are read; 3 is left out of the loop.
    const int stagesWithPatterns[] = {0, 1, 2, 4};
    for (int s : stagesWithPatterns) {
        const WaveStageSpec& spec = *stages::kWaveStages[s];
        // Each stage's arena field size is used, so the central-square cut matches the arena the
        // pattern plays in.
        scene->fieldSize = spec.arena->fieldSize;
        for (int p = 0; p < spec.patternCount; ++p) {
            freshWorld();
            int asked = 0;
            for (int f = 0; f < spec.patterns[p].formationCount; ++f) {
                const Formation& formation = spec.patterns[p].formations[f];
                // Square and pinwheel rows make four lines, a cross makes two and the rest make
                // one, each asking for count points. For example, a cross with a count of 5 asks
                // for 10.
                const int lines = formation.shape == FormationShape::Square || formation.shape == FormationShape::Pinwheel
                                      ? 4
                                      : formation.shape == FormationShape::Cross ? 2 : 1;
                asked += lines * formation.count;
                // All formations of one pattern go into the same world, so later ones are checked
                // against the enemies the earlier ones placed.
                stages::spawnFormation(*scene, formation, 50);
            }
            int expected = asked;
            // Earth's pattern 6 loses its two starting points on the square's edge.
            if (s == 1 && p == 6)
                expected -= 2;
            // Water's pattern 8 loses the one point where its two lines cross.
            if (s == 0 && p == 8)
                expected -= 1;
            EXPECT_EQ(int(world->enemies.size()), expected) << "stage " << s << " pattern " << p;
        }
    }
}

}
