/*
 * Tests how enemies move and act on their own: which way each kind turns towards its goal, when a
 * Triangler dashes, how a Spear picks and renews its goal, when Cubers and Spears end themselves,
 * how a Star pulls the player, when a Snake lunges, and how a resting body wakes when shot. The
 * tests share the fixture's world. Most build a table of cases; each case spawns an enemy, reveals
 * it, sets a known state, calls update or step, checks the result, then removes the enemy and
 * steps before the next case. A player, once made, stays in the world, so the order of cases
 * matters.
 */
#include "game/actors/SVMyCharacter.h"
#include "game/actors/enemies/EnemyBaller.h"
#include "game/actors/enemies/EnemyBoss.h"
#include "game/actors/enemies/EnemyChakram.h"
#include "game/actors/enemies/EnemyCuber.h"
#include "game/actors/enemies/EnemySnake.h"
#include "game/actors/enemies/EnemySpear.h"
#include "game/actors/enemies/EnemyStar.h"
#include "game/actors/enemies/EnemyTriangler.h"
#include "game/actors/shots/ShotBlaster.h"
#include "tests/game/rules/ScriptedRandom.h"
#include "tests/game/actors/enemies/EnemyFixture.h"

#include <OgreEntity.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>

#include <cmath>
#include <functional>

using namespace Solvane;
using EnemyTests::EnemyFixture;

namespace {

// Adds only a way to place the player.
class EnemyMotionTest : public EnemyFixture {
protected:
    SVMyCharacter* makePlayer(const Ogre::Vector3& at)
    {
        // The player starts with no rotation; the tests only move it afterwards.
        return world->createMyCharacter(at, Ogre::Quaternion::IDENTITY);
    }
};

}

// A positive yaw turns the nose from +Z towards +X. With no player the goal is +Z; the Spear
// steers to its own goal point whether or not there is a player. The rows without a player
// come first: once made, the player stays.
TEST_F(EnemyMotionTest, EachKindTurnsTowardsItsGoal)
{
    using Spawn = SVEnemy* (*)(SVWorld&);
    // The spot is taken from enemyCounter before spawning, so each case gets its own x, 100 apart
    // from the previous one.
    const auto at = [](SVWorld& w) { return Ogre::Vector3(Ogre::Real(100 * w.enemyCounter), 0, 0); };
    const struct {
        const char* kind;
        Spawn make;
        bool player;
        Ogre::Vector3 goal; // from the enemy: the player's place, or the Spear's goal point
        Ogre::Real nose;    // the enemy's yaw, radians
        // +1 when the yaw rate must be positive (a turn from +Z towards +X), -1 when it must be
        // negative.
        int sign;
    } cases[] = {
        {"Baller", [](SVWorld& w) -> SVEnemy* { return w.createEnemy<EnemyBaller>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, 0); }, false, {}, Ogre::Math::HALF_PI, -1},
        {"Chakram", [](SVWorld& w) -> SVEnemy* { return w.createEnemy<EnemyChakram>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, 0); }, false, {}, -Ogre::Math::HALF_PI, 1},
        {"Triangler", [](SVWorld& w) -> SVEnemy* { return w.createEnemy<EnemyTriangler>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, 0); }, false, {}, Ogre::Math::HALF_PI, -1},
        {"Snake", [](SVWorld& w) -> SVEnemy* { return w.createEnemy<EnemySnake>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, 0); }, false, {}, -Ogre::Math::HALF_PI, 1},
        {"Boss", [](SVWorld& w) -> SVEnemy* { return w.createEnemy<EnemyBoss>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, 1); }, false, {}, Ogre::Math::HALF_PI, -1},
        {"Spear", [](SVWorld& w) -> SVEnemy* { return w.createEnemy<EnemySpear>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, 0); }, false, {-60, 0, 60}, 0, -1},
        {"Baller", [](SVWorld& w) -> SVEnemy* { return w.createEnemy<EnemyBaller>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, 0); }, true, {60, 0, 60}, 0, 1},
        {"Baller", [](SVWorld& w) -> SVEnemy* { return w.createEnemy<EnemyBaller>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, 0); }, true, {-60, 0, 60}, 0, -1},
        {"Chakram", [](SVWorld& w) -> SVEnemy* { return w.createEnemy<EnemyChakram>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, 0); }, true, {-60, 0, 60}, 0, -1},
        {"Triangler", [](SVWorld& w) -> SVEnemy* { return w.createEnemy<EnemyTriangler>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, 0); }, true, {60, 0, -60}, 0, 1},
        {"Snake", [](SVWorld& w) -> SVEnemy* { return w.createEnemy<EnemySnake>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, 0); }, true, {-60, 0, 60}, 0, -1},
        {"Boss", [](SVWorld& w) -> SVEnemy* { return w.createEnemy<EnemyBoss>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, 1); }, true, {-60, 0, 60}, 0, -1},
        {"Boss", [](SVWorld& w) -> SVEnemy* { return w.createEnemy<EnemyBoss>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, 1); }, true, {60, 0, 60}, 0, 1},
        {"Spear", [](SVWorld& w) -> SVEnemy* { return w.createEnemy<EnemySpear>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, 0); }, true, {60, 0, 60}, 0, 1},
    };
    // Created only at the first row that asks for one; later rows reuse it and move it onto their
    // goal.
    SVMyCharacter* player = nullptr;
    // For the first Baller the nose points along +X (yaw π/2), so turning back to the +Z goal
    // needs a negative yaw. The Triangler facing +Z with its player at (60,0,-60) has the goal
    // behind on the +X side and must turn positive.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.player ? " with a player" : " alone"));
        const Ogre::Vector3 where = at(*world);
        SVEnemy* enemy = c.make(*world);
        stepToReveal(enemy);
        if (c.player && !player)
            player = makePlayer(Ogre::Vector3::ZERO);
        // A Spear steers to its own target field, so the goal is written there. A retargetTimer of
        // 5 keeps this 0.01 update from running the timer out and picking a new goal.
        if (auto* spear = dynamic_cast<EnemySpear*>(enemy)) {
            spear->retargetTimer = 5;
            spear->target = where + c.goal;
        }
        if (c.player)
            player->setPosition(where + c.goal);
        enemy->setPosition(where);
        enemy->setOrientation(Ogre::Quaternion(Ogre::Radian(c.nose), Ogre::Vector3::UNIT_Y));
        enemy->update(0.01f);
        const Ogre::Real yaw = enemy->getAngularVelocity().y;
        // Only the sign is checked, not the rate.
        EXPECT_GT(yaw * Ogre::Real(c.sign), 0) << yaw;
        world->removeObject(enemy->getName());
        step();
    }
}

TEST_F(EnemyMotionTest, TrianglerDashesInThe201stStepOfMotion)
{
    // Levels 100 and 120 share dash 65000 and turn 6, so both values stop growing by level 100;
    // level 0 dashes with 30000 and turns at 1.
    const struct { int level; Ogre::Real dash, turn; } cases[] = {{0, 30000, 1}, {100, 65000, 6}, {120, 65000, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Spread 300 units per level so the cases' enemies stay apart.
        EnemyTriangler* enemy = spawn<EnemyTriangler>(c.level, Ogre::Vector3(300.0f * c.level, 0, 0));
        stepToReveal(enemy);
        // The step of the reveal does not count.
        EXPECT_EQ(0, enemy->dashTimer);
        // The dash must come on exactly this step, not earlier.
        const int dashStep = stepsPast(2.0f);
        for (int n = 1; n <= dashStep; ++n) {
            step();
            const Ogre::Vector3 v = enemy->getLinearVelocity();
            // Damping k of 3 adds -3·v.z to the forward push, so the dash check widens its
            // tolerance by that amount plus 50.
            const Ogre::Real damping = -3 * v.z;
            // Rotating by the inverse orientation brings the world force into the enemy's own
            // frame, where the dash lies along +Z.
            const Ogre::Vector3 push = enemy->getOrientation().Inverse() * force(enemy);
            // The turn rate holds on every step, dash or not.
            ASSERT_NEAR(c.turn, std::fabs(enemy->getAngularVelocity().y), 1e-5) << "step " << n;
            if (n < dashStep) {
                // Before the dash the forward push stays under 1000, far below either dash.
                ASSERT_LT(std::fabs(push.z), 1000) << "step " << n;
            } else {
                EXPECT_NEAR(c.dash, push.z, 50 + std::fabs(damping));
                // The timer restarts from 0 on the dash step.
                EXPECT_EQ(0, enemy->dashTimer);
            }
        }
        world->removeObject(enemy->getName());
        step();
    }
}

TEST_F(EnemyMotionTest, TrianglerTimerAtExactlyTwoWaitsOneMoreStep)
{
    EnemyTriangler* enemy = spawn<EnemyTriangler>(0);
    stepToReveal(enemy);
    // Left one 0.01 update short of exactly 2.0.
    enemy->dashTimer = oneStepBefore(2.0f);
    clearForces(enemy);
    enemy->update(0.01f);
    // Reaching exactly 2 is not enough; the dash needs the timer past 2, so this update pushes
    // only lightly.
    EXPECT_EQ(2.0f, enemy->dashTimer);
    EXPECT_LT(force(enemy).length(), 1000);
    clearForces(enemy);
    enemy->update(0.01f);
    EXPECT_EQ(0, enemy->dashTimer);
    // The next update dashes (30000 at level 0, less any damping) and resets the timer.
    EXPECT_GT(force(enemy).z, 29000);
}

TEST_F(EnemyMotionTest, SpearWithoutAPlayerKeepsItsGoalAndDrawsNothing)
{
    // Spear creation takes one draw, as in the kinds table; after that nothing may be drawn while
    // there is no player.
    ScriptedRandom draws({2});
    EnemySpear* spear = spawn<EnemySpear>(10, Ogre::Vector3(50, 0, 50));
    stepToReveal(spear);
    const unsigned long drawn = draws.draws();
    step();
    EXPECT_EQ(drawn, draws.draws());
    // The target keeps its zero value and the timer stays at 10, because without a player the
    // timer does not count down.
    EXPECT_EQ(Ogre::Vector3::ZERO, spear->target);
    EXPECT_EQ(10, spear->retargetTimer);
    // Even after enough steps to take a running timer below zero, nothing is drawn.
    step(stepsBelowZero(10.0f));
    EXPECT_EQ(drawn, draws.draws());
    EXPECT_EQ(10, spear->retargetTimer);
}

TEST_F(EnemyMotionTest, SpearPicksARandomPointOrThePlayersPositionEveryTenSeconds)
{
    // Rows starting with draws 3 and 21 pick a random point using three draws; rows starting with
    // 10 and 0 take the player's position using one draw.
    const struct { std::vector<int> draws; bool player; Ogre::Vector3 random; unsigned long drawn; } cases[] = {
        {{3, 100, 799}, false, {300, 0, -399}, 3},
        {{21, 0, 400}, false, {400, 0, 0}, 3},
        {{10}, true, {}, 1},
        {{0}, true, {}, 1},
    };
    // One player serves all rows, placed away from the spear's spawn at (50,0,50).
    SVMyCharacter* player = makePlayer(Ogre::Vector3(-120, 0, 80));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draws[0]);
        // One draw for the Spear's creation; the row's own draws replace it after the reveal.
        ScriptedRandom draws({1});
        EnemySpear* spear = spawn<EnemySpear>(10, Ogre::Vector3(50, 0, 50));
        stepToReveal(spear);
        draws.set(c.draws);
        const unsigned long before = draws.draws();
        // Read before the step, since the target must equal where the player was when the choice
        // was made.
        const Ogre::Vector3 playerThen = player->getPosition();
        // The first step after the reveal makes the choice at once.
        step();
        EXPECT_EQ(c.drawn, draws.draws() - before);
        expectVector(c.player ? playerThen : c.random, spear->target, 1e-4f);
        // The timer restarts at 10 after every choice.
        EXPECT_EQ(10, spear->retargetTimer);
        // The goal is not followed, and the next choice comes when the timer runs out again.
        draws.set({5, 0, 0});
        const unsigned long later = draws.draws();
        const int next = stepsBelowZero(10.0f);
        // Up to one step before the timer goes below zero nothing is drawn; the step after that
        // draws three.
        step(next - 1);
        EXPECT_EQ(later, draws.draws());
        step();
        EXPECT_EQ(later + 3, draws.draws());
        expectVector({400, 0, 400}, spear->target, 0);
        world->removeObject(spear->getName());
        step();
    }
}

TEST_F(EnemyMotionTest, CuberAndSpearEndThemselvesAboveLevel30Only)
{
    using Spawn = SVEnemy* (*)(SVWorld&, int);
    // Level 31 is paired with 30, so only levels strictly above 30 end; limit is the age after
    // which that kind ends itself.
    const struct { const char* kind; Spawn make; int level; Ogre::Real limit; bool ends; } cases[] = {
        {"Cuber", [](SVWorld& w, int l) -> SVEnemy* { return w.createEnemy<EnemyCuber>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, l); }, 31, 50, true},
        {"Cuber", [](SVWorld& w, int l) -> SVEnemy* { return w.createEnemy<EnemyCuber>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, l); }, 30, 50, false},
        {"Spear", [](SVWorld& w, int l) -> SVEnemy* { return w.createEnemy<EnemySpear>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, l); }, 31, 40, true},
        {"Spear", [](SVWorld& w, int l) -> SVEnemy* { return w.createEnemy<EnemySpear>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, l); }, 30, 40, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " level " + std::to_string(c.level));
        SVEnemy* enemy = c.make(*world, c.level);
        stepToReveal(enemy);
        const int score = SVGameData::getSingleton()->score;
        const int items = world->itemCounter;
        const ActionTests::PlayedSounds played;
        // An age of exactly the limit is not past it.
        enemy->age = oneStepBefore(c.limit);
        step();
        EXPECT_FALSE(enemy->dead);
        step();
        EXPECT_EQ(c.ends, enemy->dead);
        // Ending by age matches a shot death in hp 0, deathTimer 2, disabled collision, hidden
        // entity and a dead effect, but it makes no second effect.
        if (c.ends) {
            EXPECT_EQ(0, enemy->hp);
            EXPECT_EQ(2, enemy->deathTimer);
            EXPECT_FALSE(enemy->isCollisionEnabled());
            EXPECT_FALSE(enemy->getEntity()->isVisible());
            ASSERT_NE(nullptr, enemy->deadEffect);
            EXPECT_EQ(enemy->getName() + "_dead", enemy->deadEffect->getName());
            const Ogre::ParticleSystem* second = c.kind == std::string("Cuber")
                                                     ? static_cast<EnemyCuber*>(enemy)->dead2Effect
                                                     : static_cast<EnemySpear*>(enemy)->dead2Effect;
            EXPECT_EQ(nullptr, second);
            // A shot after it changes nothing: hp 0 and dead already.
            enemy->notifyCollided(shot(5, Ogre::Vector3(1000, 0, 0)), noContact());
        } else {
            EXPECT_EQ(30, enemy->hp);
        }
        // No score, items or sound at either level, even after the extra shot.
        EXPECT_EQ(score, SVGameData::getSingleton()->score);
        EXPECT_EQ(items, world->itemCounter);
        EXPECT_TRUE(played.files().empty());
        world->removeObject(enemy->getName());
        step();
    }
}

TEST_F(EnemyMotionTest, StarPullsTheActivePlayerWithinRange)
{
    struct Case {
        const char* what;
        Ogre::Real distance;
        bool pulls;
        Ogre::Real size;
    };
    // The pull along -Z is 50000 divided by the distance when that distance is below 300: 299
    // gives about 167.2 and 10 gives 5000. At exactly 300, and at the centre, there is none.
    const Case cases[] = {
        {"299 units", 299, true, 50000.0f / 299},
        {"300 units", 300, false, 0},
        {"10 units", 10, true, 5000},
        {"its centre", 0, false, 0},
    };
    EnemyStar* star = spawn<EnemyStar>(0, Ogre::Vector3(0, 0, 0));
    // Made at 299 before the reveal; each case then moves it along +Z from the star at the origin.
    SVMyCharacter* player = makePlayer(Ogre::Vector3(0, 0, 299));
    stepToReveal(star);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->setPosition(0, 0, c.distance);
        clearForces(player);
        // update is called directly, so the only force on the player is the star's pull.
        star->update(0.01f);
        const Ogre::Vector3 pull = force(player);
        // At the centre the distance is zero, and the pull must still be a finite number.
        EXPECT_TRUE(std::isfinite(pull.z));
        if (c.pulls) {
            // The pull points straight at the star, with no sideways part.
            EXPECT_NEAR(-c.size, pull.z, 0.05);
            EXPECT_NEAR(0, pull.x, 1e-3);
        } else {
            expectVector(Ogre::Vector3::ZERO, pull, 0);
        }
    }
}

TEST_F(EnemyMotionTest, StarDoesNotPullWhileSpawningDownOrWithAPlayerAtRest)
{
    EnemyStar* star = spawn<EnemyStar>(0, Ogre::Vector3(0, 0, 0));
    SVMyCharacter* player = makePlayer(Ogre::Vector3(0, 0, 100));
    // Still spawning.
    clearForces(player);
    // Before stepToReveal the star is still spawning and must not pull.
    star->update(0.01f);
    expectVector(Ogre::Vector3::ZERO, force(player), 0);
    stepToReveal(star);
    // A player whose dynamics are off (its body is read once they are on again).
    clearForces(player);
    player->setDynamicsEnabled(false, false);
    star->update(0.01f);
    player->setDynamicsEnabled(true, false);
    expectVector(Ogre::Vector3::ZERO, force(player), 0);
    // Hit points at 0, before any death effect.
    star->hp = 0;
    clearForces(player);
    star->update(0.01f);
    expectVector(Ogre::Vector3::ZERO, force(player), 0);
}

TEST_F(EnemyMotionTest, StarsGravityStopsEmittingAtItsDeath)
{
    EnemyStar* star = spawn<EnemyStar>(0);
    // The gravity effect exists from spawn, before the reveal, and hangs on the star's own node.
    ASSERT_NE(nullptr, star->gravityEffect);
    EXPECT_EQ(star->getName() + "_gravity", star->gravityEffect->getName());
    EXPECT_EQ(star->getSceneNode(), star->gravityEffect->getParentSceneNode());
    stepToReveal(star);
    ASSERT_GE(star->gravityEffect->getNumEmitters(), 1u);
    EXPECT_TRUE(star->gravityEffect->getEmitter(0)->getEnabled());
    // 50 equals the star's hp, so one shot kills it.
    star->notifyCollided(shot(50, Ogre::Vector3(1000, 0, 0)), noContact());
    ASSERT_TRUE(star->dead);
    // Death turns off the first emitter.
    EXPECT_FALSE(star->gravityEffect->getEmitter(0)->getEnabled());
}

TEST_F(EnemyMotionTest, StarWhoseGravityHasNoEmitterStillDies)
{
    EnemyStar* star = spawn<EnemyStar>(0);
    stepToReveal(star);
    // With no emitter left, the death must still run to its end.
    star->gravityEffect->removeAllEmitters();
    const int score = SVGameData::getSingleton()->score;
    star->notifyCollided(shot(50, Ogre::Vector3(1000, 0, 0)), noContact());
    EXPECT_TRUE(star->dead);
    // The full score of 200 shows the death finished.
    EXPECT_EQ(score + 200, SVGameData::getSingleton()->score);
}

TEST_F(EnemyMotionTest, SnakeLungesAtAPlayerCloseAhead)
{
    struct Case {
        const char* what;
        Ogre::Vector3 player;
        Ogre::Real thrust;
        const char* animation;
    };
    // A lunge needs the player less than 200 ahead: at 199 the thrust is 1500 and Attack plays,
    // while at exactly 200, off to the side or behind, it walks with 300. The last row shows it
    // lunges again after walking.
    const Case cases[] = {
        {"199 ahead", {0, 0, 199}, 1500, "Attack"},
        {"200 ahead", {0, 0, 200}, 300, "Walk"},
        {"close but aside", {100, 0, 50}, 300, "Walk"},
        {"behind", {0, 0, -50}, 300, "Walk"},
        {"close ahead again", {10, 0, 100}, 1500, "Attack"},
    };
    ScriptedRandom draws({0});
    EnemySnake* snake = spawn<EnemySnake>(0, Ogre::Vector3(0, 0, 0));
    SVMyCharacter* player = makePlayer(Ogre::Vector3(0, 0, 199));
    stepToReveal(snake);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Pose, speed and forces are reset for each case. With zero speed and zero height there is
        // no damping and no height spring, so force.z equals the thrust alone.
        snake->setPosition(0, 0, 0);
        snake->setOrientation(Ogre::Quaternion::IDENTITY);
        player->setPosition(c.player);
        snake->setLinearVelocity(0, 0, 0);
        clearForces(snake);
        snake->update(0.01f);
        EXPECT_EQ(c.thrust, snake->thrust.z);
        EXPECT_NEAR(c.thrust, force(snake).z, 1e-3);
        EXPECT_EQ(snake->animations[c.animation], snake->currentAnimation);
        // The turn rate is 1 at level 0, whether lunging or walking.
        EXPECT_EQ(1, std::fabs(snake->getAngularVelocity().y));
    }
}

TEST_F(EnemyMotionTest, SpearTimerAtExactlyZeroWaitsOneMoreStep)
{
    ScriptedRandom draws({1});
    // A player is needed, since without one the Spear's timer does not run.
    makePlayer(Ogre::Vector3(0, 0, 300));
    EnemySpear* spear = spawn<EnemySpear>(10);
    stepToReveal(spear);
    // The first step after the reveal makes the first choice.
    step();
    draws.set({5, 0, 0});
    const unsigned long before = draws.draws();
    // 0.01 left, so the next 0.01 update lands the timer on exactly 0.
    spear->retargetTimer = 0.01f;
    spear->update(0.01f);
    EXPECT_EQ(0, spear->retargetTimer);
    // Exactly zero does not trigger a choice.
    EXPECT_EQ(before, draws.draws());
    spear->update(0.01f);
    // The next update takes it below zero: the timer goes back to 10 and three draws (5, 0, 0) are
    // used.
    EXPECT_EQ(10, spear->retargetTimer);
    EXPECT_EQ(before + 3, draws.draws());
}

// An enemy at rest is put to sleep while it keeps damping itself and holding its height. Left
// asleep for two minutes at a formation's height and then hit from the side by a bolt, it
// wakes with the vertical speed it rested with, give or take one step of its own pushes.
TEST_F(EnemyMotionTest, AnEnemyWokenByAShotAfterALongRestDoesNotLeap)
{
    struct Case {
        const char* what;
        std::function<SVEnemy*()> make;
        const EnemySpec& spec;
    };
    const Case cases[] = {
        {"a cuber at the squares' height", [&] { return spawn<EnemyCuber>(5, Ogre::Vector3(0, 20, 0)); }, kCuberSpec},
        {"a star at the rings' height", [&] { return spawn<EnemyStar>(5, Ogre::Vector3(0, 30, 0)); }, kStarSpec},
    };
    letTheRestClockRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old world is destroyed before the new one is made, and the leftover time is cleared,
        // so each case starts from a fresh world.
        world.reset();
        SceneObjects::World::setLeftoverTime(0);
        world = std::make_unique<SVWorld>(sceneManager(), 0);
        SVEnemy* enemy = c.make();
        stepToReveal(enemy);
        // A bounded wait for resting to disable the body; the assert below fails if 10000 steps
        // were not enough.
        for (int i = 0; i < 10000 && dBodyIsEnabled(enemy->getBody()); ++i)
            step();
        ASSERT_EQ(dBodyIsEnabled(enemy->getBody()), 0) << "it never came to rest";
        // A long rest, during which the body must stay asleep with no force on it.
        step(12000);
        ASSERT_EQ(dBodyIsEnabled(enemy->getBody()), 0);
        expectVector(Ogre::Vector3::ZERO, force(enemy), 0);

        const Ogre::Vector3 rested = enemy->getLinearVelocity();
        const Ogre::Vector3 at = enemy->getPosition();
        // Distance from the centre to the near side: half the edge for a box, the radius for a
        // sphere. The bolt starts 0.5 beyond that on -x.
        const Ogre::Real reach = c.spec.shape == BodyShape::Box ? c.spec.sizeX / 2 : c.spec.sizeX;
        ShotBlaster* bolt = world->createShot<ShotBlaster>(at - Ogre::Vector3(reach + 0.5f, 0, 0),
                                                           Ogre::Quaternion::IDENTITY);
        // The bolt moves along +x into the enemy.
        bolt->setLinearVelocity(300, 0, 0);
        step();
        ASSERT_NE(dBodyIsEnabled(enemy->getBody()), 0) << "the bolt did not wake it";
        // The bolt pushes along x only; the damping and the height spring act for one step.
        const Ogre::Real oneStep = (c.spec.dampC * std::fabs(at.y) + c.spec.dampK * rested.length()) /
                                   Ogre::Real(enemy->getMass().mass) * 0.01f;
        // The bound is the velocity change one step of height spring and damping can cause,
        // (dampC·|y| + dampK·|v|) / mass · 0.01. For example, dampC 10 at height 20 with no rested
        // speed and mass 80 gives 200 / 80 · 0.01 = 0.025.
        EXPECT_LE(std::fabs(enemy->getLinearVelocity().y - rested.y), oneStep + 1e-4f)
            << "rested at " << rested.y << ", woke at " << enemy->getLinearVelocity().y;
        // A positive x speed shows the bolt's hit arrived.
        EXPECT_GT(enemy->getLinearVelocity().x, 0);
    }
}
