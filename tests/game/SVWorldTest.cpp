/*
 * Tests SVWorld's object factories and bookkeeping with probe actors that record their own
 * destruction. It covers per-kind names, with shots wrapping after 999, and placement and
 * registration in the object map and the enemy or shot index. It also covers removal, which leaves
 * the indexes at once but the map only after a simulation step, and replacement of a live object
 * whose name is reused. Each test gets a fresh world on the shared headless scene manager, and the
 * scene is cleared afterwards so that node names can be created again.
 */
#include "game/SVWorld.h"

#include "game/actors/items/ItemEnergy.h"
#include "game/actors/items/SVShootingStar.h"
#include "game/actors/shots/SVShot.h"

#include "tests/support/HeadlessOgre.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using Solvane::SVWorld;
using SceneObjects::ApplicationObject;
using SceneObjects::World;

namespace {

// Names of probe objects in the order their destructors ran. SetUp clears it, so each test sees
// only its own objects.
std::vector<std::string> destroyed;
// One entry per probe destructor, recording whether each singleton was still set when it ran. The
// teardown test reads it to check which pointer goes first.
std::vector<std::pair<bool, bool>> worldsSeenByDestructors;  // (game world set, world set)

// A minimal actor: a named node and a sphere proxy, built like the game's actors.
class ProbeActor : public ApplicationObject {
public:
    // The level passed through spawn lands here, and the node and proxy are built before the world
    // places the object.
    explicit ProbeActor(const Ogre::String& name, int actorLevel = 0) : ApplicationObject(name), level(actorLevel) {
        setUp(name);
    }
    ~ProbeActor() override {
        destroyed.push_back(name);
        worldsSeenByDestructors.emplace_back(SVWorld::getSingletonPtr() != nullptr,
                                             World::getSingletonPtr() != nullptr);
    }
    // The scene node takes the object's name, so that name must be free in the scene manager. The
    // proxy is a radius-1 sphere created in no ODE space.
    void setUp(const Ogre::String& name) override {
        sceneNode = World::getSingleton().getSceneManager()->getRootSceneNode()->createChildSceneNode(
            name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
        collisionProxies.push_back(dCreateSphere(nullptr, 1));
        updateCollisionProxies();
    }
    int level;
};

// The ProbeActor base is fully built before the throw, so its destructor runs and records the
// name. This is how the factories meet a constructor that fails part way.
class ThrowingActor : public ProbeActor {
public:
    explicit ThrowingActor(const Ogre::String& name) : ProbeActor(name) { throw std::runtime_error("no mesh"); }
};

// A shot for the shot factory: a named node and a sphere proxy, no effects, a long life.
class ProbeShot : public Solvane::SVShot {
public:
    // Builds its node and proxy in the constructor body instead of through setUp, so the shot is
    // complete when the factory gets it back.
    explicit ProbeShot(const Ogre::String& name) : SVShot(name) {
        lifetime = 100;
        sceneNode = World::getSingleton().getSceneManager()->getRootSceneNode()->createChildSceneNode(
            name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
        collisionProxies.push_back(dCreateSphere(nullptr, 1));
        updateCollisionProxies();
    }
    ~ProbeShot() override {
        destroyed.push_back(name);
        worldsSeenByDestructors.emplace_back(SVWorld::getSingletonPtr() != nullptr,
                                             World::getSingletonPtr() != nullptr);
    }
};

// The ProbeShot base completes before the throw, so its destructor records the name as the
// exception leaves createShot.
class ThrowingShot : public ProbeShot {
public:
    explicit ThrowingShot(const Ogre::String& name) : ProbeShot(name) { throw std::runtime_error("no template"); }
};

// Opens the factories' machinery to the tests; the actor classes of the game plug into the
// same pieces through createEnemy, createShot and createItem.
class TestSVWorld : public SVWorld {
public:
    using SVWorld::SVWorld;
    using SVWorld::advanceShotCounter;
    using SVWorld::currentShotName;
    using SVWorld::replaceName;
    using SVWorld::spawn;
    using SVWorld::takeEnemyName;
    using SVWorld::takeItemName;

    // A map of the type spawn accepts as an index, used to see what spawn files there.
    std::map<Ogre::String, ProbeActor*> shotIndex;

    // Goes through the game's shot factory, so each call takes the current shot name and advances
    // the counter.
    ProbeShot* fireShot(const Ogre::Vector3& position = Ogre::Vector3::ZERO) {
        return createShot<ProbeShot>(position, Ogre::Quaternion::IDENTITY);
    }
};

// The game world's indexes only hold pointers; these tests file probe actors in them.
template <class Indexed>
Indexed* filed(ApplicationObject* object) {
    // These tests only store, compare and erase the resulting pointers.
    return reinterpret_cast<Indexed*>(object);
}

class SVWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        destroyed.clear();
        worldsSeenByDestructors.clear();
        // The leftover time is static on World and outlives each instance. Zeroing it makes a
        // test's first simulationStep start from nothing.
        World::setLeftoverTime(0);
        world = std::make_unique<TestSVWorld>(TestSupport::HeadlessOgre::get().sceneManager(), 0);
    }
    void TearDown() override {
        // Deleting the world destroys its objects. clearScene then drops any nodes or particle
        // systems left behind, so the next test can reuse the same names.
        world.reset();
        TestSupport::HeadlessOgre::get().sceneManager()->clearScene();
    }
    std::unique_ptr<TestSVWorld> world;
};

}

TEST_F(SVWorldTest, NewWorldStartsEmptyAndIsBothSingletons) {
    EXPECT_EQ(world->shotCounter, 0);
    EXPECT_EQ(world->enemyCounter, 0);
    EXPECT_EQ(world->itemCounter, 0);
    EXPECT_EQ(world->player, nullptr);
    EXPECT_TRUE(world->enemies.empty());
    EXPECT_TRUE(world->shots.empty());
    EXPECT_EQ(SVWorld::getSingletonPtr(), world.get());
    // One object serves as both the SVWorld singleton and the base World singleton.
    EXPECT_EQ(World::getSingletonPtr(), world.get());
}

TEST_F(SVWorldTest, NamesCountFromZeroInPlainDecimal) {
    EXPECT_EQ(world->takeEnemyName(), "enemy0");
    EXPECT_EQ(world->enemyCounter, 1);
    EXPECT_EQ(world->takeEnemyName(), "enemy1");
    EXPECT_EQ(world->takeItemName(), "item0");
    EXPECT_EQ(world->takeItemName(), "item1");
    EXPECT_EQ(world->itemCounter, 2);
    // The shot counter moves only once the shot is registered.
    EXPECT_EQ(world->currentShotName(), "shot0");
    EXPECT_EQ(world->currentShotName(), "shot0");
    // No padding and no wrap for enemies: 1234 gives enemy1234.
    world->enemyCounter = 1234;
    EXPECT_EQ(world->takeEnemyName(), "enemy1234");
}

TEST_F(SVWorldTest, ItemFactoryNamesPlacesAndRegistersWithoutIndexing) {
    const Ogre::Vector3 where(4, 5, 6);
    const Ogre::Quaternion turn(Ogre::Degree(30), Ogre::Vector3::UNIT_Y);
    Solvane::ItemEnergy* first = world->createItem(where, turn);
    EXPECT_EQ(first->getName(), "item0");
    EXPECT_EQ(first->getPosition(), where);
    EXPECT_TRUE(first->getOrientation().equals(turn, Ogre::Degree(0.01f)));
    // Items go into the object map under their name but into neither index, as the end of the test
    // checks.
    EXPECT_EQ(world->getObjects().at("item0"), first);
    // A failing build still uses up its number.
    EXPECT_THROW(world->createItem<ThrowingActor>(where, Ogre::Quaternion::IDENTITY), std::runtime_error);
    // item0 plus the failed item1 make 2, so the next item is item2.
    EXPECT_EQ(world->itemCounter, 2);
    Solvane::ItemEnergy* third = world->createItem(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(third->getName(), "item2");
    // Only item0 and item2 remain, because the thrown build left nothing registered.
    EXPECT_EQ(world->getObjects().size(), 2u);
    EXPECT_TRUE(world->enemies.empty());
    EXPECT_TRUE(world->shots.empty());
}

TEST_F(SVWorldTest, ShotFactoryNamesPlacesRegistersAndIndexes) {
    const Ogre::Quaternion turn(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    ProbeShot* shot = world->createShot<ProbeShot>({1, 2, 3}, turn);
    EXPECT_EQ(shot->getName(), "shot0");
    EXPECT_EQ(shot->getPosition(), Ogre::Vector3(1, 2, 3));
    EXPECT_TRUE(shot->getOrientation().equals(turn, Ogre::Degree(0.01f)));
    EXPECT_EQ(world->getObjects().at("shot0"), shot);
    EXPECT_EQ(world->shots.at("shot0"), shot);
    EXPECT_EQ(world->shotCounter, 1);
    // Shooting stars take the same counter and the same index.
    Solvane::SVShootingStar* star = world->createShootingStar(Ogre::Vector3(0, 50, 0), Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(star->getName(), "shot1");
    EXPECT_EQ(world->shots.at("shot1"), star);
    EXPECT_EQ(world->shotCounter, 2);
}

// The counter runs from 0 to 999 and then returns to 0. After 1001 advances it stands at 1, and
// the 1001st name is shot0 again.
TEST_F(SVWorldTest, ShotNamesWrapAfter999) {
    std::vector<std::string> names;
    for (int i = 0; i < 1001; ++i) {
        names.push_back(world->currentShotName());
        world->advanceShotCounter();
    }
    EXPECT_EQ(names[0], "shot0");
    EXPECT_EQ(names[10], "shot10");
    EXPECT_EQ(names[999], "shot999");
    EXPECT_EQ(names[1000], "shot0");
    EXPECT_EQ(world->shotCounter, 1);
}

TEST_F(SVWorldTest, SpawnPlacesRegistersAndIndexes) {
    const Ogre::Quaternion turn(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    // spawn takes the name, the index to file into, position and orientation, then any constructor
    // arguments; here 7 reaches ProbeActor as its level.
    ProbeActor* enemy = world->spawn<ProbeActor>("enemy0", &world->shotIndex, {1, 2, 3}, turn, 7);
    EXPECT_EQ(enemy->getName(), "enemy0");
    EXPECT_EQ(enemy->level, 7);
    EXPECT_EQ(enemy->getPosition(), Ogre::Vector3(1, 2, 3));
    EXPECT_TRUE(enemy->getOrientation().equals(turn, Ogre::Degree(0.01f)));
    EXPECT_EQ(world->getObjects().at("enemy0"), enemy);
    EXPECT_EQ(world->shotIndex.at("enemy0"), enemy);

    // A null index, cast to the map type so the template can deduce it, registers the object in
    // the map only.
    ProbeActor* item = world->spawn<ProbeActor>("item0", static_cast<std::map<Ogre::String, ProbeActor*>*>(nullptr),
                                                Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(world->getObjects().at("item0"), item);
    EXPECT_EQ(world->shotIndex.size(), 1u);
}

TEST_F(SVWorldTest, ThousandthShotOnReplacesALiveShootingStarOfTheSameName) {
    Solvane::SVShootingStar* star = world->createShootingStar(Ogre::Vector3(0, 500, 0), Ogre::Quaternion::IDENTITY);
    // The star holds shot0 and these 999 shots take shot1 to shot999. That brings the counter back
    // to 0, so the next shot reuses shot0 while the star is still live.
    for (int i = 1; i < 1000; ++i)
        world->fireShot({float(i) * 10, 0, 0});
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(world->shots.at("shot0"), star);
    ProbeShot* reuse = world->fireShot();

    EXPECT_EQ(world->getObjects().at("shot0"), reuse);
    EXPECT_EQ(world->shots.at("shot0"), reuse);
    // The replaced star leaves no particle system named shot0_shot behind.
    EXPECT_FALSE(TestSupport::HeadlessOgre::get().sceneManager()->hasParticleSystem("shot0_shot"));
    // Deleted without its own end: it drops no item.
    EXPECT_EQ(world->itemCounter, 0);
    // The 999 probe shots plus the new shot0 make 1000, so the star is gone from the map.
    EXPECT_EQ(world->getObjects().size(), 1000u);
    // Registering the reused name moves the counter from 0 to 1.
    EXPECT_EQ(world->shotCounter, 1);
}

TEST_F(SVWorldTest, ShotQueuedForRemovalAndReplacedInTheSameStepLeavesTheNewShot) {
    ProbeShot* first = world->fireShot();
    world->removeObject("shot0");
    // This makes the next shot reuse the name of the one still waiting for removal.
    world->shotCounter = 0;  // as after 999 more shots
    ProbeShot* second = world->fireShot();
    // The reuse destroys the queued shot at once and takes it off the removal queue. The step
    // below must then neither delete it twice nor remove the new shot.
    EXPECT_EQ(destroyed, std::vector<std::string>{"shot0"});
    EXPECT_FALSE(world->isRemovalPending(first));

    world->simulationStep(0.01f);
    ASSERT_EQ(world->getObjects().count("shot0"), 1u);
    EXPECT_EQ(world->getObjects().at("shot0"), second);
    EXPECT_EQ(destroyed.size(), 1u);
}

TEST_F(SVWorldTest, RemoveObjectLeavesTheIndexesAtOnceAndTheMapAfterTheStep) {
    ProbeActor* enemy = world->spawn<ProbeActor>("enemy0", &world->shotIndex, Ogre::Vector3::ZERO,
                                                 Ogre::Quaternion::IDENTITY);
    world->enemies["enemy0"] = filed<Solvane::SVEnemy>(enemy);
    // A null entry under another name must survive the removal of enemy0.
    world->enemies["enemy1"] = nullptr;
    // The same probe is filed in both indexes, and removal must clear it from each.
    world->shots["enemy0"] = filed<Solvane::SVShot>(enemy);

    world->removeObject("enemy0");
    EXPECT_EQ(world->enemies.size(), 1u);
    EXPECT_EQ(world->shots.count("enemy0"), 0u);
    // The object is still in the map and not yet destroyed, because deletion waits for the next
    // simulation step.
    EXPECT_EQ(world->getObjects().count("enemy0"), 1u);
    EXPECT_TRUE(destroyed.empty());

    world->removeObject("nobody");  // in no index: only queued, then dropped
    world->simulationStep(0.004f);
    EXPECT_EQ(destroyed, std::vector<std::string>{"enemy0"});
    EXPECT_EQ(world->getObjects().count("enemy0"), 0u);
}

TEST_F(SVWorldTest, RemoveObjectTakesTheNameStraightFromAnIndex) {
    // Erasing the index entry frees the very string passed in.
    for (bool enemyIndex : {true, false}) {
        SCOPED_TRACE(enemyIndex ? "enemy index" : "shot index");
        // Spawned into the test's own map, so only the game indexes filled below decide where the
        // name is taken from.
        ProbeActor* actor = world->spawn<ProbeActor>("enemy7", &world->shotIndex, Ogre::Vector3::ZERO,
                                                     Ogre::Quaternion::IDENTITY);
        if (enemyIndex)
            world->enemies["enemy7"] = filed<Solvane::SVEnemy>(actor);
        else
            world->shots["enemy7"] = filed<Solvane::SVShot>(actor);
        // The argument is a reference to the key inside the index itself. The step below still
        // deleting enemy7 shows the name reached the removal queue intact.
        world->removeObject(enemyIndex ? world->enemies.begin()->first : world->shots.begin()->first);
        EXPECT_TRUE(world->enemies.empty());
        EXPECT_TRUE(world->shots.empty());
        world->simulationStep(0.004f);
        EXPECT_EQ(world->getObjects().count("enemy7"), 0u);
        destroyed.clear();
    }
}

TEST_F(SVWorldTest, ReplacingANameSwitchesTheOldObjectOffAndForgetsItEverywhere) {
    ProbeActor* old = world->spawn<ProbeActor>("enemy3", &world->shotIndex, Ogre::Vector3::ZERO,
                                               Ogre::Quaternion::IDENTITY);
    world->enemies["enemy3"] = filed<Solvane::SVEnemy>(old);
    // The live holder of the name is destroyed now, not queued.
    world->replaceName("enemy3");
    EXPECT_EQ(destroyed, std::vector<std::string>{"enemy3"});
    EXPECT_EQ(world->getObjects().count("enemy3"), 0u);
    EXPECT_EQ(world->enemies.count("enemy3"), 0u);
    // Its collision body is out of the dynamics set as well, so no later step reaches the
    // destroyed object.
    EXPECT_FALSE(world->isInDynamicsSet(old));
    // The scene node's name is free for the new object.
    EXPECT_FALSE(TestSupport::HeadlessOgre::get().sceneManager()->hasSceneNode("enemy3"));
    // A name that no object holds must not fail.
    world->replaceName("never-there");
}

TEST_F(SVWorldTest, FailingConstructorRegistersNothingAfterTheOldObjectIsGone) {
    world->fireShot();
    // Reset so that the next shot reuses shot0 and replaces the live one.
    world->shotCounter = 0;
    // The old shot0 is destroyed before the constructor runs, and ThrowingShot then throws once
    // its ProbeShot base is built.
    EXPECT_THROW(world->createShot<ThrowingShot>(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY), std::runtime_error);
    EXPECT_EQ(world->getObjects().count("shot0"), 0u);
    EXPECT_EQ(world->shots.count("shot0"), 0u);
    // The shot counter moves only once a shot is registered.
    EXPECT_EQ(world->shotCounter, 0);
    // Old one, then the half-built one.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"shot0", "shot0"}));
    // With nothing registered and the counter still 0, the name shot0 is free again.
    EXPECT_EQ(world->fireShot()->getName(), "shot0");
}

TEST_F(SVWorldTest, DeletingTheWorldClearsTheGamePointerFirst) {
    world->fireShot();
    // A second object of another kind, so two destructor records are expected.
    world->spawn<ProbeActor>("MyCharacter", &world->shotIndex, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    world.reset();
    EXPECT_EQ(destroyed.size(), 2u);
    // Every object was deleted after the SVWorld pointer was cleared but while the base World
    // pointer was still set.
    for (const auto& seen : worldsSeenByDestructors) {
        EXPECT_FALSE(seen.first);
        EXPECT_TRUE(seen.second);
    }
    EXPECT_EQ(SVWorld::getSingletonPtr(), nullptr);
    EXPECT_EQ(World::getSingletonPtr(), nullptr);
}
