/*
 * Exercises the behaviour all enemies share, through concrete kinds spawned by EnemyFixture into a
 * live SVWorld. It covers construction defaults, the born effect on the first update, the reveal
 * after half a second, damage taken only from indexed shots, death with its score, items and
 * two-second removal timer, the upright rule, effect cleanup, and the error raised for a mesh
 * lacking the kind's animation. Each test spawns through the fixture, advances the world with
 * step() in fixed steps, and reads enemy fields and the Ogre scene manager to check results.
 * Damage usually comes from calling notifyCollided directly with a fixture shot and noContact(),
 * which skips the physics. Two tests instead fly a real ShotBlaster into the enemy.
 */
#include "game/actors/enemies/EnemyBaller.h"
#include "game/actors/enemies/EnemyBoss.h"
#include "game/actors/enemies/EnemyChakram.h"
#include "game/actors/enemies/EnemyCuber.h"
#include "game/actors/enemies/EnemySnake.h"
#include "game/actors/enemies/EnemySpear.h"
#include "game/actors/enemies/EnemyStar.h"
#include "game/actors/enemies/EnemyTriangler.h"
#include "game/actors/items/ItemEnergy.h"
#include "game/actors/shots/ShotBlaster.h"
#include "tests/game/rules/ScriptedRandom.h"
#include "tests/game/actors/enemies/EnemyFixture.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreBillboardSet.h>
#include <OgreParticleSystem.h>

#include <algorithm>
#include <map>
#include <set>

using namespace Solvane;
using EnemyTests::EnemyFixture;

namespace {

// Empty subclass that gives these tests their own suite name while reusing the fixture's world,
// spawn and step helpers.
class EnemyBaseTest : public EnemyFixture {};

// Counts the nodes that Ogre destroys.
class NodeDeaths : public Ogre::Node::Listener {
public:
    // Ogre calls this as each listened node is destroyed; storing the pointer in a set means a
    // node reported twice still counts once.
    void nodeDestroyed(const Ogre::Node* node) override { destroyed.insert(node); }
    // The pointers are only compared, never dereferenced, since the nodes are already gone when
    // the test reads the set.
    std::set<const Ogre::Node*> destroyed;
};

}

TEST_F(EnemyBaseTest, ConstructionTagsSwitchesOffAndCapsTheLevel)
{
    // Levels above 100 are clamped to 100, while 0 and negative levels pass through unchanged: 150
    // stores 100 and -5 stores -5.
    const struct { int given, stored; } cases[] = {{150, 100}, {100, 100}, {0, 0}, {-5, -5}};
    for (const auto& c : cases) {
        SVEnemy* enemy = spawn<EnemyCuber>(c.given);
        SCOPED_TRACE(c.given);
        EXPECT_EQ(c.stored, enemy->level);
        EXPECT_EQ("enemy", enemy->getTypeName());
        // Contact response is fully elastic, with no bounce threshold, softness or friction.
        EXPECT_EQ(1, enemy->getBounceRestitution());
        EXPECT_EQ(0, enemy->getBounceVelocityThreshold());
        EXPECT_EQ(0, enemy->getSoftness());
        EXPECT_EQ(0, enemy->getFriction());
        EXPECT_NE(0, enemy->deathSound);
        // A new enemy starts hidden and inert: spawning set, dynamics and collision off, and no
        // born effect until its first update.
        EXPECT_TRUE(enemy->spawning);
        EXPECT_FALSE(enemy->isDynamicsEnabled());
        EXPECT_FALSE(enemy->isCollisionEnabled());
        EXPECT_FALSE(enemy->getEntity()->isVisible());
        EXPECT_EQ(nullptr, enemy->bornEffect);
        // Construction also registers the enemy under its own name in world->enemies.
        EXPECT_EQ(enemy, world->enemies[enemy->getName()]);
    }
}

TEST_F(EnemyBaseTest, BornEffectComesWithTheFirstUpdateOnItsOwnCarrier)
{
    SVEnemy* enemy = spawn<EnemyCuber>(1);
    // The first update creates the born effect, named after the enemy with a _born suffix.
    step();
    ASSERT_NE(nullptr, enemy->bornEffect);
    EXPECT_EQ(enemy->getName() + "_born", enemy->bornEffect->getName());
    ASSERT_EQ(1u, enemy->effectNodes().size());
    // The effect hangs on a carrier that is a child of the enemy's scene node, not on the scene
    // node itself.
    EXPECT_EQ(enemy->effectNodes()[0], enemy->bornEffect->getParentSceneNode());
    EXPECT_EQ(enemy->getSceneNode(), enemy->effectNodes()[0]->getParent());
    Ogre::ParticleSystem* first = enemy->bornEffect;
    // Five more updates keep the same effect and add no carrier, so it is created only once.
    step(5);
    EXPECT_EQ(first, enemy->bornEffect);
    EXPECT_EQ(1u, enemy->effectNodes().size());
}

TEST_F(EnemyBaseTest, RevealInTheFirstStepPastHalfASecondWithoutMotion)
{
    // Scripted draws of 0 fix the random values the Baller takes, so the step after the reveal is
    // reproducible.
    ScriptedRandom draws({0, 0});
    EnemyBaller* enemy = spawn<EnemyBaller>(0, Ogre::Vector3(0, 0, 0));
    // stepsPast gives the first step at which the summed time exceeds 0.5 s; every step before it
    // must still be spawning.
    const int expected = stepsPast(0.5f);
    for (int n = 1; n < expected; ++n) {
        step();
        ASSERT_TRUE(enemy->spawning) << "step " << n;
    }
    // The reveal step turns visibility, dynamics and collision on together.
    step();
    EXPECT_FALSE(enemy->spawning);
    EXPECT_TRUE(enemy->getEntity()->isVisible());
    EXPECT_TRUE(enemy->isDynamicsEnabled());
    EXPECT_TRUE(enemy->isCollisionEnabled());
    // No force and no turn in the step of the reveal...
    expectVector(Ogre::Vector3::ZERO, force(enemy), 0);
    expectVector(Ogre::Vector3::ZERO, enemy->getAngularVelocity(), 0);
    // ...but both in the next.
    step();
    // The spin about y equals turnRate in size; its sign is not checked.
    EXPECT_EQ(enemy->turnRate, std::fabs(enemy->getAngularVelocity().y));
    EXPECT_GT(force(enemy).length(), 0);
}

TEST_F(EnemyBaseTest, OnlyShotsInTheShotIndexDoDamage)
{
    EnemyCuber* enemy = spawn<EnemyCuber>(1);
    // Both shots deal 5 and sit far from the enemy, so physics never brings them into contact;
    // damage comes only from the direct notifyCollided calls below.
    EnemyTests::TestShot* indexed = shot(5, Ogre::Vector3(500, 0, 0));
    EnemyTests::TestShot* unindexed = shot(5, Ogre::Vector3(600, 0, 0));
    world->removeObject(unindexed->getName()); // out of the index at once, gone at the step's end
    // Objects of every other type name do no damage, even when handed to notifyCollided directly.
    const Ogre::String others[] = {"enemy_shot", "mychara", "item", "enemy", "undef", "character"};
    for (const Ogre::String& type : others) {
        EnemyTests::Touching other("probe_" + type, type);
        enemy->notifyCollided(&other, noContact());
        // A level-1 Cuber starts at 30 hp.
        EXPECT_EQ(30, enemy->hp) << type;
    }
    // A shot already taken out of the shot index does no damage, though its object still exists
    // until the step ends.
    enemy->notifyCollided(unindexed, noContact());
    EXPECT_EQ(30, enemy->hp);
    enemy->notifyCollided(indexed, noContact());
    // One indexed hit of 5 takes 30 to 25.
    EXPECT_EQ(25, enemy->hp);
    // The enemy's own state is not consulted: every contact subtracts.
    enemy->notifyCollided(indexed, noContact());
    EXPECT_EQ(20, enemy->hp);
}

TEST_F(EnemyBaseTest, TwoShotsInOneStepKillOnceAndTheEnemyGoesTwoSecondsLater)
{
    // The two 15-damage shots sit 5 units either side of the revealed enemy, so both touch it in
    // the same step and take 30 hp to exactly 0.
    EnemyCuber* enemy = spawn<EnemyCuber>(1, Ogre::Vector3(0, 0, 0));
    stepToReveal(enemy);
    shot(15, Ogre::Vector3(5, 0, 0));
    shot(15, Ogre::Vector3(-5, 0, 0));
    const Ogre::String name = enemy->getName();
    const int scoreBefore = SVGameData::getSingleton()->score;
    step();
    ASSERT_TRUE(enemy->dead);
    EXPECT_EQ(0, enemy->hp); // exactly 0 kills
    // The kill is counted once: +100 score and three items, the counter reaching 3, with nothing
    // doubled by the second shot.
    EXPECT_EQ(scoreBefore + 100, SVGameData::getSingleton()->score);
    EXPECT_EQ(3, world->itemCounter);
    EXPECT_FALSE(enemy->isCollisionEnabled());
    EXPECT_FALSE(enemy->getEntity()->isVisible());
    ASSERT_NE(nullptr, enemy->deadEffect);
    EXPECT_EQ(name + "_dead", enemy->deadEffect->getName());
    ASSERT_NE(nullptr, enemy->dead2Effect);
    EXPECT_EQ(name + "_dead2", enemy->dead2Effect->getName());
    // Dynamics stay on after death, while collision and visibility go off.
    EXPECT_TRUE(enemy->isDynamicsEnabled());

    // The death step's own update already counts the timer down.
    const int removal = stepsBelowZero(2.0f);
    // stepsBelowZero gives the step at which 2.0 s of countdown falls below zero; the death step
    // was step 1 of that count, so the loop starts at 2.
    for (int n = 2; n < removal; ++n) {
        step();
        ASSERT_EQ(1u, world->enemies.count(name)) << "step " << n;
    }
    // No further score or items come during the countdown.
    EXPECT_EQ(scoreBefore + 100, SVGameData::getSingleton()->score);
    EXPECT_EQ(3, world->itemCounter);
    // The removal step takes the enemy out of both the enemy index and the world's object map.
    step();
    EXPECT_EQ(0u, world->enemies.count(name));
    EXPECT_EQ(0u, world->getObjects().count(name));
}

TEST_F(EnemyBaseTest, ARemovalQueuedAgainInTheSameFrameRemovesOnce)
{
    EnemyCuber* enemy = spawn<EnemyCuber>(1);
    stepToReveal(enemy);
    // With hp already at 0, a 1-damage shot is enough to mark the enemy dead.
    enemy->hp = 0;
    EnemyTests::TestShot* killer = shot(1, Ogre::Vector3(1000, 0, 0));
    enemy->notifyCollided(killer, noContact());
    ASSERT_TRUE(enemy->dead);
    // 0.005 s runs out within the first 0.01 s step, so each of the five steps finds the timer
    // below zero and queues the removal again.
    enemy->deathTimer = 0.005f;
    const Ogre::String name = enemy->getName();
    // One frame of five steps: the timer is below zero from the first of them on.
    world->simulationStep(0.05f);
    // Despite the repeated queuing, the enemy is gone from both maps with no error.
    EXPECT_EQ(0u, world->getObjects().count(name));
    EXPECT_EQ(0u, world->enemies.count(name));
}

TEST_F(EnemyBaseTest, UprightRuleSquaresTiltsAway)
{
    const Ogre::Quaternion yaw40(Ogre::Degree(40), Ogre::Vector3::UNIT_Y);
    const Ogre::Quaternion pitch10(Ogre::Degree(10), Ogre::Vector3::UNIT_X);

    // A spawn orientation with a pitch takes the identity in the first update.
    EnemyCuber* tilted = spawn<EnemyCuber>(1, Ogre::Vector3(0, 0, 0), pitch10);
    // A pure pitch carries no yaw to keep, so the first update leaves the identity.
    step();
    EXPECT_EQ(Ogre::Quaternion::IDENTITY, tilted->getOrientation());

    EnemyCuber* turned = spawn<EnemyCuber>(1, Ogre::Vector3(100, 0, 0), yaw40);
    // A pure yaw is already upright: it is kept and stored as lastUpright.
    step();
    // A 1e-3 rad tolerance absorbs rounding in the quaternion comparison.
    EXPECT_TRUE(turned->getOrientation().equals(yaw40, Ogre::Radian(1e-3f)));
    EXPECT_TRUE(turned->lastUpright.equals(yaw40, Ogre::Radian(1e-3f)));
    // A tilt from outside goes back to the last upright orientation.
    turned->setOrientation(yaw40 * pitch10);
    step();
    EXPECT_TRUE(turned->getOrientation().equals(yaw40, Ogre::Radian(1e-3f)));
}

TEST_F(EnemyBaseTest, EffectCarriersAndEffectsGoWithTheEnemy)
{
    using Spawn = SVEnemy* (*)(SVWorld&, int);
    // Each row gives a kind and level and the suffixes of the particle systems expected after
    // death: Star also carries _gravity on its own node, Boss level 0 adds _fire and level 2 adds
    // _gravity, each on a carrier.
    const struct {
        const char* kind;
        Spawn make;
        int level;
        std::vector<const char*> effects; // by suffix; each on a carrier of its own
        const char* onOwnNode;            // an effect hung on the enemy's node itself
    } cases[] = {
        {"Cuber", [](SVWorld& w, int l) -> SVEnemy* { return w.createEnemy<EnemyCuber>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, l); },
         1, {"_born", "_dead", "_dead2"}, nullptr},
        {"Star", [](SVWorld& w, int l) -> SVEnemy* { return w.createEnemy<EnemyStar>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, l); },
         0, {"_born", "_dead", "_dead2"}, "_gravity"},
        {"Boss", [](SVWorld& w, int l) -> SVEnemy* { return w.createEnemy<EnemyBoss>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, l); },
         0, {"_fire", "_born", "_dead", "_dead2"}, nullptr},
        {"Boss", [](SVWorld& w, int l) -> SVEnemy* { return w.createEnemy<EnemyBoss>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, l); },
         2, {"_gravity", "_born", "_dead", "_dead2"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " level " + std::to_string(c.level));
        // A fresh listener for each case, so nodes destroyed in an earlier case do not count.
        NodeDeaths deaths;
        SVEnemy* enemy = c.make(*world, c.level);
        const Ogre::String name = enemy->getName();
        stepToReveal(enemy);
        // A shot dealing exactly the current hp kills in one hit.
        enemy->notifyCollided(shot(enemy->hp, Ogre::Vector3(1000, 0, 0)), noContact());
        ASSERT_TRUE(enemy->dead);
        const std::vector<Ogre::SceneNode*> carriers = enemy->effectNodes();
        // One carrier per listed effect and no more.
        ASSERT_EQ(c.effects.size(), carriers.size());
        for (const char* suffix : c.effects) {
            ASSERT_TRUE(sceneManager()->hasParticleSystem(name + suffix)) << suffix;
            Ogre::SceneNode* carrier = sceneManager()->getParticleSystem(name + suffix)->getParentSceneNode();
            EXPECT_NE(carriers.end(), std::find(carriers.begin(), carriers.end(), carrier)) << suffix;
        }
        if (c.onOwnNode) {
            EXPECT_EQ(enemy->getSceneNode(), sceneManager()->getParticleSystem(name + c.onOwnNode)->getParentSceneNode());
        }
        // The listener goes onto the carriers as they stand at death.
        for (Ogre::SceneNode* node : carriers)
            node->setListener(&deaths);
        // Steps until the world drops the enemy, however long its death timer runs.
        while (world->getObjects().count(name))
            step();
        for (Ogre::SceneNode* node : carriers)
            EXPECT_EQ(1u, deaths.destroyed.count(node));
        for (const char* suffix : c.effects)
            EXPECT_FALSE(sceneManager()->hasParticleSystem(name + suffix)) << suffix;
        if (c.onOwnNode) {
            EXPECT_FALSE(sceneManager()->hasParticleSystem(name + c.onOwnNode));
        }
        // No _damage billboard set is left behind either.
        EXPECT_FALSE(sceneManager()->hasBillboardSet(name + "_damage"));
    }
}

// A new stage clears the scene while the old world still holds its enemies: deleting them
// afterwards must leave alone what the clearing freed, and their names are free again.
TEST_F(EnemyBaseTest, AClearedSceneLeavesTheEnemiesNothingToFree)
{
    // Spawns one enemy of each kind, both boss levels included, at 50 to 100 units apart along x;
    // it runs once for each world.
    const auto everyKind = [this] {
        spawn<EnemyBaller>(20);
        spawn<EnemyChakram>(40, Ogre::Vector3(50, 0, 0));
        spawn<EnemyTriangler>(5, Ogre::Vector3(100, 0, 0));
        spawn<EnemyCuber>(5, Ogre::Vector3(150, 0, 0));
        spawn<EnemySpear>(5, Ogre::Vector3(200, 0, 0));
        spawn<EnemyStar>(0, Ogre::Vector3(250, 0, 0));
        spawn<EnemySnake>(0, Ogre::Vector3(300, 0, 0));
        spawn<EnemyBoss>(1, Ogre::Vector3(400, 0, 0));
        spawn<EnemyBoss>(2, Ogre::Vector3(500, 0, 0));
    };
    everyKind();
    // 60 steps of 0.01 s, past the half-second reveal, so every enemy is active.
    step(60);
    // Every other one dies, with its death effects; the bosses mark their hits.
    int n = 0;
    // Iterates a copy of the index, so hits that change world->enemies cannot disturb the loop;
    // every other enemy takes a hit equal to its hp.
    for (const auto& entry : std::map<Ogre::String, SVEnemy*>(world->enemies))
        if (n++ % 2 == 0)
            entry.second->notifyCollided(shot(entry.second->hp, Ogre::Vector3(1000, 0, 0)), noContact());
    // Each boss still in the index takes one more 1-damage hit.
    for (const auto& entry : world->enemies)
        if (auto* boss = dynamic_cast<EnemyBoss*>(entry.second))
            boss->notifyCollided(shot(1, Ogre::Vector3(1000, 0, 0)), noContact());
    // The dropped items are not what this is about: they go first.
    for (const auto& entry : world->getObjects())
        if (entry.first.compare(0, 4, "item") == 0)
            world->removeObject(entry.first);
    // One step lets the deaths and queued removals take effect before the scene is cleared.
    step();

    // clearScene frees the scene's nodes and movables while the old world still holds its enemies;
    // resetting the world next must not free them again.
    sceneManager()->clearScene();
    world.reset();
    // Same scene manager, new world, so its name counters start over.
    world = std::make_unique<SVWorld>(sceneManager(), 0);
    everyKind();
    // All nine register again, so no old name blocks a new enemy.
    EXPECT_EQ(9u, world->enemies.size());
    step(60);
    // enemy0_born exists again, showing the first name is reused and its effect created anew.
    EXPECT_TRUE(sceneManager()->hasParticleSystem("enemy0_born"));
}

TEST_F(EnemyBaseTest, ItemsDropWhereTheEnemyIs)
{
    // Spawned off the origin so a drop at the origin would fail the position check.
    EnemyCuber* enemy = spawn<EnemyCuber>(1, Ogre::Vector3(40, 0, -30));
    stepToReveal(enemy);
    // Position read after the reveal, because items are expected where the enemy is at death.
    const Ogre::Vector3 at = enemy->getPosition();
    // 100 damage kills the 30-hp level-1 Cuber outright.
    enemy->notifyCollided(shot(100, Ogre::Vector3(1000, 0, 0)), noContact());
    for (const char* item : {"item0", "item1", "item2"}) {
        ASSERT_EQ(1u, world->getObjects().count(item)) << item;
        expectVector(at, world->getObjects().at(item)->getPosition());
    }
    // Exactly three items, item0 to item2.
    EXPECT_EQ(0u, world->getObjects().count("item3"));
}

TEST_F(EnemyBaseTest, ABlasterBoltShootsABallerDown)
{
    // Same scripted draws as the reveal test, so the Baller acts the same way.
    ScriptedRandom draws({0, 0});
    EnemyBaller* enemy = spawn<EnemyBaller>(0, Ogre::Vector3(0, 0, 0));
    stepToReveal(enemy);
    // The bolt starts 60 units out on +z, turned half a turn about y and moving at -600 along z,
    // so it reaches the enemy in about ten 0.01 steps; the loop allows 50.
    const Ogre::Quaternion back(Ogre::Radian(Ogre::Math::PI), Ogre::Vector3::UNIT_Y);
    ShotBlaster* bolt = world->createShot<ShotBlaster>(Ogre::Vector3(0, 0, 60), back);
    bolt->setLinearVelocity(0, 0, -600);
    const int score = SVGameData::getSingleton()->score;
    for (int n = 0; n < 50 && !enemy->dead; ++n)
        step();
    ASSERT_TRUE(enemy->dead);
    // hp ends at or below zero; the bolt's damage may overshoot what remained.
    EXPECT_GE(0, enemy->hp);
    // A level-0 Baller scores 30 and drops one ItemEnergy, with no second item.
    EXPECT_EQ(score + 30, SVGameData::getSingleton()->score);
    ASSERT_EQ(1u, world->getObjects().count("item0"));
    EXPECT_NE(nullptr, dynamic_cast<ItemEnergy*>(world->getObjects().at("item0")));
    EXPECT_EQ(0u, world->getObjects().count("item1"));
}

// What the player sees is what is hit: a bolt at the Spear's drawn ends strikes it, and one
// that passes clear of the drawn shape strikes nothing. Bolts fly level, across one of its
// two level axes at an offset along the other.
TEST_F(EnemyBaseTest, ABlasterBoltHitsTheSpearWhereItIsDrawn)
{
    // Bolt radius 1, speed 600, and a start 60 units off along the crossing axis.
    constexpr Ogre::Real kBoltRadius = 1, kBoltSpeed = 600, kStart = 60;
    // The values are component indices into Ogre::Vector3, so from[c.along] picks x or z.
    enum Axis { X = 0, Z = 2 };
    const struct {
        const char* what;
        Axis along;      // the offset's axis; the bolt flies along the other level axis
        Ogre::Real side; // +1 or -1
        bool atDrawnEnd; // at 0.9 of the drawn extent; otherwise clear of it
    } cases[] = {
        {"the +x end", X, 1, true},    {"the -x end", X, -1, true},   {"the front", Z, 1, true},
        {"the back", Z, -1, true},     {"past the +x end", X, 1, false}, {"past the -x end", X, -1, false},
        {"ahead of it", Z, 1, false},  {"behind it", Z, -1, false},
    };
    // Each case gets its own Spear 200 units further along x, so earlier bolts and spears cannot
    // reach it.
    Ogre::Real x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Ogre::Vector3 at(x, 0, 0);
        x += 200;
        EnemySpear* spear = spawn<EnemySpear>(0, at);
        stepToReveal(spear);
        // The mesh bounds are the drawn shape that hits must follow.
        const Ogre::AxisAlignedBox drawn = spear->getEntity()->getMesh()->getBounds();
        // Extent is the distance from the origin to the drawn edge on the chosen side, made
        // positive by negating the minimum on the negative side.
        const Ogre::Real extent = c.side > 0 ? drawn.getMaximum()[c.along] : -drawn.getMinimum()[c.along];
        // At the end the bolt aims at 0.9 of the extent; clear of it, at extent plus the bolt
        // radius plus 1, leaving a gap of 1. For an extent of 20 that is 18 or 22.
        const Ogre::Real offset = c.side * (c.atDrawnEnd ? 0.9f * extent : extent + kBoltRadius + 1);
        const int across = c.along == X ? Z : X;
        Ogre::Vector3 from = at, velocity = Ogre::Vector3::ZERO;
        from[c.along] += offset;
        from[across] += kStart;
        velocity[across] = -kBoltSpeed;
        ShotBlaster* bolt = world->createShot<ShotBlaster>(from, Ogre::Quaternion::IDENTITY);
        const Ogre::String boltName = bolt->getName();
        bolt->setLinearVelocity(velocity.x, velocity.y, velocity.z);
        // 2 × int(60 / 600 × 100) = 20 steps: about ten to reach the Spear and ten more to pass
        // it.
        step(2 * int(kStart / kBoltSpeed * 100));
        if (c.atDrawnEnd)
            EXPECT_LT(spear->hp, 30);
        else
            EXPECT_EQ(30, spear->hp);
        // Both are removed and a step lets the removals land before the next case spawns.
        world->removeObject(spear->getName());
        world->removeObject(boltName);
        step();
    }
}

namespace {
// A kind whose mesh has no skeleton, as a damaged mesh file loads.
constexpr EnemySpec kStatueSpec{"Prefab_Plane", "Walk", 10, BodyShape::Sphere, 0.01f, 3, 3, 3, 1,
                                "baller/born", 10, 5, "baller", 1, 30};
// A minimal enemy kind that takes all its setup from kStatueSpec.
class EnemyStatue : public SVEnemy {
public:
    // setUp is called from the constructor, qualified so this class's override runs and
    // kStatueSpec is used during construction.
    EnemyStatue(const Ogre::String& name, int level) : SVEnemy(name, level) { EnemyStatue::setUp(name); }
    void setUp(const Ogre::String& name) override { standardSetUp(name, kStatueSpec); }
};
}

TEST_F(EnemyBaseTest, AMeshWithoutTheKindsAnimationIsNamed)
{
    // Construction must throw an Ogre::Exception; reaching the next line fails the test.
    try {
        EnemyStatue statue("enemy_statue", 1);
        ADD_FAILURE() << "no exception";
    } catch (const Ogre::Exception& e) {
        const std::string description = e.getDescription();
        // The description must name the mesh, the missing animation with its reason, and the enemy
        // that needed it.
        EXPECT_NE(std::string::npos, description.find("Mesh Prefab_Plane of resource group")) << description;
        EXPECT_NE(std::string::npos, description.find("has no animation Walk: the mesh has no skeleton"));
        EXPECT_NE(std::string::npos, description.find("needed by enemy_statue"));
    }
}
