/*
 * Tests the boss enemy at levels 0 to 3, made through the fixture's spawn. Most tests run whole
 * world steps; some call update directly with 0.01, so that one attack, fade or force can be read
 * on its own. Build values, reveal delays, missile volleys, hit rings, kills, the level-2 pull on
 * the player and the drive force are each checked per level from tables. Table cases usually step
 * to the reveal first. At the end they remove the boss and its missiles and take one more step, so
 * the next case starts without them.
 */
#include "game/actors/SVMyCharacter.h"
#include "game/actors/enemies/EnemyBoss.h"
#include "game/actors/shots/EnemyShotHoming.h"
#include "tests/game/rules/ScriptedRandom.h"
#include "tests/game/actors/enemies/EnemyFixture.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreParticleSystem.h>

using namespace Solvane;
using EnemyTests::EnemyFixture;

namespace {

class BossTest : public EnemyFixture {
protected:
    // Spawns at the given level, which picks hp, size, thrust and effects as BuildsByLevel lists
    // them.
    EnemyBoss* boss(int level, const Ogre::Vector3& at = Ogre::Vector3::ZERO)
    {
        return spawn<EnemyBoss>(level, at);
    }
    // The enemy missiles in the shot index, in the order they were made.
    std::vector<SVShot*> missiles()
    {
        std::vector<SVShot*> found;
        // Shots are keyed by "shot" plus their creation number, so counting from 0 visits them in
        // creation order. Removed numbers are skipped, and only homing enemy shots are kept.
        for (int n = 0; n < world->shotCounter; ++n) {
            const auto entry = world->shots.find("shot" + std::to_string(n));
            if (entry != world->shots.end() && dynamic_cast<EnemyShotHoming*>(entry->second))
                found.push_back(entry->second);
        }
        return found;
    }
    // The first step at which a timer from `from` lowered by 0.01 and held at 0 is exactly 0.
    static int stepsToZero(float from)
    {
        int n = 0;
        // Ends on exact equality, which the clamp guarantees by turning any overshoot into 0. The
        // count follows float rounding of the repeated 0.01 instead of taking 5.0 / 0.01 as
        // exactly 500.
        while (from != 0) {
            from -= 0.01f;
            if (from < 0)
                from = 0;
            ++n;
        }
        return n;
    }
};

}

// Mass is the same 40π/3 ≈ 41.89 at every level, while radius, scale and ring size grow with the
// level. Every boss starts with its entity hidden and collision off until the reveal.
TEST_F(BossTest, BuildsByLevel)
{
    struct Case {
        int level;
        Ogre::Real hp, radius, scale, ring;
        Ogre::Vector3 thrust;
        const char* aura;
        const char* sound;
        const char* auraTemplate;
    };
    const Case cases[] = {
        {0, 30, 10, 1, 30, {0, 0, 700}, "_fire", "bom.mp3", "boss/fire"},
        {1, 100, 15, 1.5f, 30, {0, 0, 1000}, "_fire", "bom.mp3", "boss/fire"},
        {2, 300, 25, 3, 50, {500, 50, 1500}, "_gravity", "bom.mp3", "star/gravity"},
        {3, 1000, 50, 5.5f, 70, {0, 0, 0}, "_fire", "thunder.mp3", "boss/fire"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EnemyBoss* b = boss(c.level);
        EXPECT_EQ(c.hp, b->hp);
        EXPECT_EQ(5, b->attackTimer);
        EXPECT_EQ(c.thrust, b->thrust);
        EXPECT_NEAR(40 * M_PI / 3, b->getMass().mass, 1e-3);
        EXPECT_EQ(c.radius, dGeomSphereGetRadius(b->getCollisionProxies().at(0)));
        EXPECT_EQ(Ogre::Vector3(c.scale, c.scale, c.scale), b->getSceneNode()->getScale());
        EXPECT_EQ("boss.mesh", b->getEntity()->getMesh()->getName());
        EXPECT_EQ(b->animations["Walk"], b->currentAnimation);
        ASSERT_NE(nullptr, b->damageBillboards);
        EXPECT_EQ(b->getName() + "_damage", b->damageBillboards->getName());
        EXPECT_EQ("effect/ring2", b->damageBillboards->getMaterialName());
        EXPECT_EQ(c.ring, b->damageBillboards->getDefaultWidth());
        EXPECT_EQ(c.ring, b->damageBillboards->getDefaultHeight());
        EXPECT_EQ(b->getSceneNode(), b->damageBillboards->getParentSceneNode());
        // The aura shows from the start, on a carrier of the boss's node.
        ASSERT_NE(nullptr, b->auraEffect);
        EXPECT_EQ(b->getName() + c.aura, b->auraEffect->getName());
        EXPECT_TRUE(EnemyTests::madeFrom(b->auraEffect, c.auraTemplate)) << c.auraTemplate;
        // The aura's own node is a child of the boss node, not the boss node itself.
        EXPECT_EQ(b->getSceneNode(), b->auraEffect->getParentSceneNode()->getParent());
        // Level 3 dies with thunder.mp3; the other levels use bom.mp3.
        EXPECT_EQ(SoundManager::getSingleton().FindSound(c.sound, SOUND_TYPE_2D), b->deathSound);
        EXPECT_FALSE(b->getEntity()->isVisible());
        EXPECT_FALSE(b->isCollisionEnabled());
    }
}

// stepsPast counts the steps until the summed 0.01s exceed the reveal time: 0.5 s at level 2, 5 s
// at level 3. One step earlier, the born effect exists and collision is still off. On that step
// the entity appears and collision comes on.
TEST_F(BossTest, FinalBossWaitsFiveSecondsOthersHalfASecond)
{
    const struct { int level; float reveal; const char* born; } cases[] = {{2, 0.5f, "baller/born"}, {3, 5.0f, "boss/born"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EnemyBoss* b = boss(c.level, Ogre::Vector3(0, 0, 0));
        const int expected = stepsPast(c.reveal);
        step(expected - 1);
        ASSERT_NE(nullptr, b->bornEffect);
        EXPECT_TRUE(EnemyTests::madeFrom(b->bornEffect, c.born)) << c.born;
        EXPECT_TRUE(b->spawning);
        EXPECT_FALSE(b->isCollisionEnabled());
        step();
        EXPECT_FALSE(b->spawning);
        EXPECT_TRUE(b->getEntity()->isVisible());
        EXPECT_TRUE(b->isCollisionEnabled());
        // Removing the boss and taking a step clear it from the world before the next case spawns
        // another.
        world->removeObject(b->getName());
        step();
    }
}

// After the reveal the timer counts down from 5. On the step it reaches 0, level 0 fires nothing,
// level 1 fires one missile 20 above, and level 2 fires two, 30 above and 30 below. The timer then
// reads 5 again.
TEST_F(BossTest, FirstVolleyFiveSecondsAfterTheReveal)
{
    const struct { int level; std::vector<Ogre::Vector3> offsets; } cases[] = {
        {0, {}},
        {1, {{0, 20, 0}}},
        {2, {{0, 30, 0}, {0, -30, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EnemyBoss* b = boss(c.level, Ogre::Vector3(0, 0, 0));
        stepToReveal(b);
        EXPECT_EQ(5, b->attackTimer);
        const int volley = stepsToZero(5.0f);
        // One step short of the volley, there is no missile yet.
        step(volley - 1);
        EXPECT_TRUE(missiles().empty());
        // The volley's own step: the update runs after the dynamics, so the pose read here is
        // the one the missiles started from.
        step();
        const Ogre::Vector3 at = b->getPosition();
        const std::vector<SVShot*> fired = missiles();
        ASSERT_EQ(c.offsets.size(), fired.size());
        for (std::size_t i = 0; i < fired.size(); ++i)
            expectVector(at + c.offsets[i], fired[i]->getPosition(), 1e-3f);
        EXPECT_EQ(5, b->attackTimer);
        for (SVShot* missile : fired)
            world->removeObject(missile->getName());
        world->removeObject(b->getName());
        step();
    }
}

// Level 3's next interval after a volley comes from the random draw: draws 0, 1 and 2 give 1, 2
// and 3 seconds, and 7 gives 4.
TEST_F(BossTest, FinalBossDrawsItsIntervalBeforeItsSixMissiles)
{
    const struct { int draw; Ogre::Real interval; } cases[] = {{0, 1}, {1, 2}, {2, 3}, {7, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        EnemyBoss* b = boss(3, Ogre::Vector3(0, 0, 0));
        stepToReveal(b);
        ScriptedRandom draws;
        // Each draw notes how many shots had been made by then.
        static int value;
        // Static because the lambda captures nothing; each case resets both.
        static std::vector<int> shotsAtDraw;
        value = c.draw;
        shotsAtDraw.clear();
        Solvane::setRandomSource([] {
            shotsAtDraw.push_back(SVWorld::getSingletonPtr()->shotCounter);
            return value;
        });
        const int before = world->shotCounter;
        // With 0.01 left, this single update of 0.01 brings the timer to zero and fires.
        b->attackTimer = 0.01f;
        const Ogre::Quaternion q = b->getOrientation();
        b->update(0.01f);
        EXPECT_EQ(c.interval, b->attackTimer);
        ASSERT_FALSE(shotsAtDraw.empty());
        // The first draw sees the shot counter unchanged, so the interval is drawn before any of
        // the six missiles is made.
        EXPECT_EQ(before, shotsAtDraw.front());
        const std::vector<SVShot*> fired = missiles();
        ASSERT_EQ(6u, fired.size());
        // Six missiles, 60 units out along ±Y, ±X and ±Z in that order, each with the boss's
        // orientation before the update.
        const Ogre::Vector3 offsets[] = {{0, 60, 0}, {0, -60, 0}, {60, 0, 0}, {-60, 0, 0}, {0, 0, 60}, {0, 0, -60}};
        for (std::size_t i = 0; i < 6; ++i) {
            expectVector(b->getPosition() + offsets[i], fired[i]->getPosition(), 1e-3f);
            EXPECT_TRUE(fired[i]->getOrientation().equals(q, Ogre::Radian(1e-3f)));
        }
        for (SVShot* missile : fired)
            world->removeObject(missile->getName());
        world->removeObject(b->getName());
        step();
    }
}

// An update of 0.01 on a timer of 0.005 clamps it to 0 rather than letting it go negative, and it
// stays at 0. With hp 0, reaching 0 makes no missile.
TEST_F(BossTest, TimerRestsAtZeroAndADeadBossFiresNothing)
{
    EnemyBoss* b = boss(1);
    stepToReveal(b);
    b->hp = 0;
    b->attackTimer = 0.005f;
    b->update(0.01f);
    EXPECT_EQ(0, b->attackTimer);
    b->update(0.01f);
    EXPECT_EQ(0, b->attackTimer);
    EXPECT_TRUE(missiles().empty());
}

// Contact with an enemy-typed object makes no ring. Each of 11 shot-typed contacts adds one,
// capped at 10. A new ring has colour (1, 0.3, 0.2, 0.5) at the node's origin.
TEST_F(BossTest, RingsMarkShotContactsUpToTenAndFade)
{
    EnemyBoss* b = boss(0);
    stepToReveal(b);
    // Set high enough that no contact in this test can kill the boss.
    b->hp = 100000;
    EnemyTests::Touching other("probe_enemy", "enemy");
    b->notifyCollided(&other, noContact());
    EXPECT_EQ(0, b->damageBillboards->getNumBillboards());
    // The ring is made for every "shot" contact, damaging or not.
    EnemyTests::Touching stray("probe_shot", "shot");
    for (int i = 0; i < 11; ++i)
        b->notifyCollided(&stray, noContact());
    ASSERT_EQ(10, b->damageBillboards->getNumBillboards());
    const Ogre::Billboard* first = b->damageBillboards->getBillboard(0);
    EXPECT_EQ(Ogre::ColourValue(1, 0.3f, 0.2f, 0.5f), first->getColour());
    EXPECT_EQ(Ogre::Vector3::ZERO, first->getPosition());

    // Rings at 0.01 and 0.02 alpha: the first reaches exactly 0 and goes, whatever its slot.
    for (int i = 0; i < 10; ++i)
        b->damageBillboards->getBillboard(i)->setColour(Ogre::ColourValue(1, 0.3f, 0.2f, i % 2 ? 0.02f : 0.01f));
    b->update(0.01f);
    ASSERT_EQ(5, b->damageBillboards->getNumBillboards());
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(0.01f, b->damageBillboards->getBillboard(i)->getColour().a, 1e-6);
    // The five rings left at 0.01 reach 0 on this update and are removed as well.
    b->update(0.01f);
    EXPECT_EQ(0, b->damageBillboards->getNumBillboards());
}

// A shot dealing exactly the boss's hp kills it within the contact. Levels 0 and 2 score 10 and
// wait 3 s; level 3 scores 100000 and waits 10 s. No item is made, and the killing shot still
// leaves a ring.
TEST_F(BossTest, KillsScoreByBuildAndDropNothing)
{
    const struct { int level; int score; Ogre::Real removal; const char* sound; const char* dead; } cases[] = {
        {0, 10, 3, "bom.mp3", "boss/dead"}, {2, 10, 3, "bom.mp3", "boss/deadLv2"},
        {3, 100000, 10, "thunder.mp3", "boss/deadLv3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EnemyBoss* b = boss(c.level);
        stepToReveal(b);
        const int score = SVGameData::getSingleton()->score;
        const int items = world->itemCounter;
        const ActionTests::PlayedSounds played;
        b->notifyCollided(shot(b->hp, Ogre::Vector3(1000, 0, 0)), noContact());
        ASSERT_TRUE(b->dead);
        EXPECT_EQ(std::vector<std::string>{c.sound}, played.files());
        EXPECT_EQ(c.score, SVGameData::getSingleton()->score - score);
        EXPECT_EQ(items, world->itemCounter);
        EXPECT_EQ(c.removal, b->deathTimer);
        EXPECT_EQ(1, b->damageBillboards->getNumBillboards()); // the killing shot marks too
        ASSERT_NE(nullptr, b->deadEffect);
        ASSERT_NE(nullptr, b->dead2Effect);
        EXPECT_EQ(b->getName() + "_dead", b->deadEffect->getName());
        EXPECT_EQ(b->getName() + "_dead2", b->dead2Effect->getName());
        EXPECT_TRUE(EnemyTests::madeFrom(b->deadEffect, c.dead)) << c.dead;
        EXPECT_TRUE(EnemyTests::madeFrom(b->dead2Effect, "boss/dead2"));
        EXPECT_NE(nullptr, b->auraEffect);
        // Removed once the timer is below zero.
        const Ogre::String name = b->getName();
        // One step before the float countdown by 0.01 drops below 0, the boss is still listed; on
        // that step it goes.
        const int removal = stepsBelowZero(c.removal);
        step(removal - 1);
        EXPECT_EQ(1u, world->getObjects().count(name));
        step();
        EXPECT_EQ(0u, world->getObjects().count(name));
    }
}

// Only a living level-2 boss pulls, and only under 1000 units. At 999 the player receives 500
// towards the boss along -x. At exactly 1000, with hp 0, or at levels 1 and 3, the force is
// exactly zero.
TEST_F(BossTest, LevelTwoDragsTheActivePlayerWithinAThousandUnits)
{
    const struct { int level; Ogre::Real distance; Ogre::Real hp; bool pulls; } cases[] = {
        {2, 999, 300, true}, {2, 1000, 300, false}, {2, 500, 0, false}, {1, 500, 100, false}, {3, 500, 1000, false}};
    SVMyCharacter* player = world->createMyCharacter(Ogre::Vector3(0, 0, 999), Ogre::Quaternion::IDENTITY);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.distance));
        EnemyBoss* b = boss(c.level, Ogre::Vector3(0, 0, 0));
        stepToReveal(b);
        b->setPosition(0, 0, 0);
        b->hp = c.hp;
        player->setPosition(c.distance, 0, 0);
        // Forces are cleared first, so the read-back holds only what this update added.
        clearForces(player);
        b->update(0.01f);
        const Ogre::Vector3 pull = force(player);
        if (c.pulls)
            expectVector({-500, 0, 0}, pull, 1e-3f);
        else
            expectVector(Ogre::Vector3::ZERO, pull, 0);
        world->removeObject(b->getName());
        step();
    }
}

// Force after one update: thrust minus 3 × velocity minus 20 × height on y, with level 3 adding
// -20 × position. For example, level 3 at (30, 7, -40) moving (10, -4, 5) gives (-30 - 600, 12 -
// 140 - 140, -15 + 800) = (-630, -268, 785).
TEST_F(BossTest, DrivesTurnsAndTheFinalBossKeepsToTheCentre)
{
    // At rest on the plane, and moving above it, where the damping tells in the force.
    const struct { int level; Ogre::Vector3 at; Ogre::Vector3 velocity; } cases[] = {
        {1, {30, 0, -40}, {0, 0, 0}},
        {3, {30, 0, -40}, {0, 0, 0}},
        {1, {30, 7, -40}, {10, -4, 5}},
        {3, {30, 7, -40}, {10, -4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.velocity == Ogre::Vector3::ZERO ? " at rest" : " moving"));
        EnemyBoss* b = boss(c.level, c.at);
        stepToReveal(b);
        b->setPosition(c.at);
        b->setOrientation(Ogre::Quaternion::IDENTITY);
        b->setLinearVelocity(c.velocity);
        clearForces(b);
        b->update(0.01f);
        // Damping by 3 × velocity and 20 × height.
        Ogre::Vector3 expected = b->thrust - 3 * c.velocity - Ogre::Vector3(0, 20 * c.at.y, 0);
        if (c.level >= 3)
            expected += -20 * c.at;
        expectVector(expected, force(b), 1e-2f);
        // The turn is 1 rad/s about Y, in either direction.
        EXPECT_EQ(1, std::fabs(b->getAngularVelocity().y));
        world->removeObject(b->getName());
        step();
    }
}
