/*
 * Checks ItemEnergy and the shooting star in a live SVWorld built by ActionFixture. The cases
 * cover the scatter push from six random draws, a pull towards the player that grows within 150
 * units, and pickup strictly inside five units with its energy, stock, chain and score rewards.
 * They also cover expiry after ten seconds, flight through walls, and removal of effects on
 * deletion. freshWorld rebuilds the world for each case, with or without a player at kStart, and
 * dropAt creates items through the world. The fixture's ScriptedRandom feeds the items' draws, so
 * forces are exact unless a test scripts other values.
 */
#include "game/actors/items/ItemEnergy.h"
#include "game/actors/items/SVShootingStar.h"
#include "game/actors/SVMyCharacter.h"
#include "tests/game/rules/ScriptedRandom.h"
#include "tests/game/actors/ActionFixture.h"
#include "tests/game/actors/StandInEnemy.h"
#include "tests/support/SceneCount.h"

#include <OgreParticleSystem.h>

#include <ode/ode.h>

using namespace Solvane;
using ActionTests::expectVector;
using ActionTests::forceOn;

namespace {

// Adds world rebuilds and item drops to the action fixture's step, force and registration helpers.
class ItemTest : public ActionTests::ActionFixture {
protected:
    void freshWorld(bool withPlayer)
    {
        // The old world is destroyed before the new one is built on the same scene manager, so
        // names such as item0 start over.
        world.reset();
        world = std::make_unique<SVWorld>(sceneManager(), 0);
        player = withPlayer ? world->createMyCharacter(kStart, Ogre::Quaternion::IDENTITY) : nullptr;
    }
    ItemEnergy* dropAt(const Ogre::Vector3& position) { return world->createItem(position, Ogre::Quaternion::IDENTITY); }

    // The player's position; item distances below are measured from here.
    const Ogre::Vector3 kStart{0, 0, -350};
    // No scatter push unless a test scripts one.
    ScriptedRandom random;
    // Null when the world was built without a player.
    SVMyCharacter* player = nullptr;
};

}

TEST_F(ItemTest, ANewItemIsPushedOffBySixDrawsInOrder)
{
    freshWorld(false);
    // Worked through: x = 25 - 3 = 22, mod 20 = 2; y = 7 - 19 = -12; z = 0 - 19 = -19, the sign of
    // a negative difference kept.
    random.set({25, 3, 7, 19, 0, 19});
    ItemEnergy* item = dropAt(Ogre::Vector3(10, 0, 0));
    EXPECT_EQ(6u, random.draws());
    // x from the first two draws, then y, then z; each the first minus the second, mod 20.
    expectVector(Ogre::Vector3(2, -12, -19), forceOn(item));
    // The push is a force only: the torque accumulator stays at zero.
    const dReal* torque = dBodyGetTorque(item->getBody());
    EXPECT_EQ(0, torque[0]);
    EXPECT_EQ(0, torque[1]);
    EXPECT_EQ(0, torque[2]);

    EXPECT_EQ("item0", item->getName());
    EXPECT_EQ("item", item->getTypeName());
    EXPECT_FLOAT_EQ(10, item->lifetime);
    // Items have no collision shape and no mesh; only the _base effect on their own node shows
    // them.
    EXPECT_FALSE(item->isCollisionEnabled());
    EXPECT_TRUE(item->getCollisionProxies().empty());
    EXPECT_TRUE(item->isDynamicsEnabled());
    EXPECT_EQ(nullptr, item->getEntity());
    // The mass is a density of 0.0005 over the volume of a sphere of radius 1.
    EXPECT_NEAR(0.0005 * 4.0 / 3 * Ogre::Math::PI, item->getMass().mass, 1e-9);
    ASSERT_NE(nullptr, item->baseEffect);
    EXPECT_EQ("item0_base", item->baseEffect->getName());
    EXPECT_EQ(item->getSceneNode(), item->baseEffect->getParentSceneNode());
    // Creating an item adds nothing to the shot index.
    EXPECT_TRUE(world->shots.empty());
    expectVector(Ogre::Vector3(10, 0, 0), item->getPosition());
}

TEST_F(ItemTest, PullIsHarderWithin150)
{
    struct Case {
        float distance;
        float pull;
    };
    // 150 still gets the weak pull of 0.7; the stronger 2.7 starts only below 150.
    const Case cases[] = {{1000, 0.7f}, {150, 0.7f}, {149, 2.7f}, {20, 2.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        freshWorld(true);
        ItemEnergy* item = dropAt(kStart + Ogre::Vector3(c.distance, 0, 0));
        step();
        // At rest, so the drag adds nothing yet.
        expectVector(Ogre::Vector3(-c.pull, 0, 0), forceOn(item));
    }
}

TEST_F(ItemTest, PickedUpStrictlyWithinFiveUnits)
{
    struct Case {
        float distance;
        bool picked;
    };
    // 4.99 picks up and exactly 5 does not, so pickup needs a distance strictly below 5.
    const Case cases[] = {{4.99f, true}, {5, false}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        freshWorld(true);
        // Chain and score are reset because SVGameData is a singleton shared by all cases.
        SVGameData::getSingleton()->energyChain = 0;
        SVGameData::getSingleton()->score = 0;
        ItemEnergy* item = dropAt(kStart + Ogre::Vector3(c.distance, 0, 0));
        step();
        // A pickup at chain 0 adds 1.5 energy to the starting 100, one homing stock, one chain
        // link and 10 score.
        EXPECT_FLOAT_EQ(c.picked ? 101.5f : 100, player->energy);
        EXPECT_EQ(c.picked ? 1 : 0, player->homingStock);
        EXPECT_EQ(c.picked ? 1 : 0, SVGameData::getSingleton()->energyChain);
        EXPECT_EQ(c.picked ? 10 : 0, SVGameData::getSingleton()->score);
        if (!c.picked)
            continue;
        // Pickup sets the lifetime to 0 instead of removing the item in the same update.
        EXPECT_EQ(0, item->lifetime);
        // Gone in its next update, and not picked up a second time.
        step();
        EXPECT_FALSE(registered("item0"));
        EXPECT_FLOAT_EQ(101.5f, player->energy);
        EXPECT_EQ(10, SVGameData::getSingleton()->score);
    }
}

TEST_F(ItemTest, AnItemThatExpiresInThisUpdateIsNotPickedUp)
{
    freshWorld(true);
    ItemEnergy* item = dropAt(kStart + Ogre::Vector3(1, 0, 0));
    // 0.005 falls below zero in one 0.01 update; expiry then wins over pickup even at a distance
    // of 1.
    item->lifetime = 0.005f;
    step();
    EXPECT_FLOAT_EQ(100, player->energy);
    EXPECT_FALSE(registered("item0"));
}

TEST_F(ItemTest, TwoPickupsInOneStepEachEarnTheirOwnBonus)
{
    struct Case {
        int chainBefore;
        int score;
    };
    // The second item sees a chain one longer than the first.
    const Case cases[] = {{0, 10 + 20}, {9, 100 + 210}, {68, 990 + 1000}, {200, 1000 + 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chainBefore);
        freshWorld(true);
        // Each case presets the chain; the last two cases show each pickup's bonus stopping at
        // 1000.
        SVGameData::getSingleton()->energyChain = c.chainBefore;
        SVGameData::getSingleton()->score = 0;
        dropAt(kStart + Ogre::Vector3(1, 0, 0));
        dropAt(kStart + Ogre::Vector3(0, 2, 0));
        step();
        EXPECT_EQ(c.chainBefore + 2, SVGameData::getSingleton()->energyChain);
        EXPECT_EQ(c.score, SVGameData::getSingleton()->score);
        // Energy rises by 1.5 per item: 100 + 3.
        EXPECT_FLOAT_EQ(103, player->energy);
    }
}

TEST_F(ItemTest, WithoutAPlayerAnItemOnlyAges)
{
    freshWorld(false);
    ItemEnergy* item = dropAt(Ogre::Vector3(3, 4, 5));
    // Keeps the lifetime seen before the final step, to show removal comes in the first update
    // that takes it below zero.
    Ogre::Real lastLifetime = item->lifetime;
    int steps = 0;
    // 2000 caps the loop should the item never go.
    while (registered("item0") && steps < 2000) {
        // With no player there is no pull, so the item holds its spot.
        expectVector(Ogre::Vector3(3, 4, 5), item->getPosition());
        lastLifetime = item->lifetime;
        step();
        ++steps;
    }
    EXPECT_FALSE(registered("item0"));
    EXPECT_GE(lastLifetime, 0);
    EXPECT_LT(lastLifetime - 0.01f, 0);
    // A lifetime of 10 at 0.01 per step is about 1000 steps.
    EXPECT_NEAR(1000, steps, 2);
}

TEST_F(ItemTest, ItemsFlyInThroughWallsAtTheirSettledSpeeds)
{
    freshWorld(true);
    // The wall stands between the item at +320 and the player; the item must still reach the
    // player through it.
    world->createPlane("wall", 100, 100, kStart + Ogre::Vector3(0, 0, 200), Ogre::Quaternion::IDENTITY);
    ItemEnergy* item = dropAt(kStart + Ogre::Vector3(0, 0, 320));
    float farSpeed = 0;
    float nearSpeed = 0;
    int steps = 0;
    while (player->homingStock == 0 && steps < 1000) {
        step();
        ++steps;
        if (player->homingStock > 0)
            break;
        const float distance = (player->getPosition() - item->getPosition()).length();
        const float speed = item->getLinearVelocity().length();
        // Speeds are split at 150, where the pull changes.
        if (distance > 150)
            farSpeed = std::max(farSpeed, speed);
        else
            nearSpeed = std::max(nearSpeed, speed);
    }
    EXPECT_EQ(1, player->homingStock);
    // Drag 0.01·v against pulls of 0.7 and 2.7.
    EXPECT_NEAR(70, farSpeed, 2);
    // Near the player the settled speed would be 2.7 / 0.01 = 270, but the item arrives while
    // still speeding up from about 70, hence a bound above 150 and below 271.
    EXPECT_GT(nearSpeed, 150);
    EXPECT_LT(nearSpeed, 271);
}

TEST_F(ItemTest, AShootingStarDropsOneItemOnItsFirstContact)
{
    freshWorld(false);
    // Two enemies apart from each other, both touching the star.
    world->createEnemy<ActionTests::StandInEnemy>(Ogre::Vector3(-7, 0, 0), Ogre::Quaternion::IDENTITY, 0)
        ->setDynamicsEnabled(false, false);
    world->createEnemy<ActionTests::StandInEnemy>(Ogre::Vector3(7, 0, 0), Ogre::Quaternion::IDENTITY, 0)
        ->setDynamicsEnabled(false, false);
    // The star counts as a shot: it takes the name shot0 and sits in the shot index.
    SVShootingStar* star = world->createShootingStar(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    EXPECT_EQ("shot0", star->getName());
    EXPECT_EQ(star, world->shots.at("shot0"));
    EXPECT_EQ("shot", star->getTypeName());
    EXPECT_FLOAT_EQ(10, star->damage);
    step();
    // Touching two enemies in one step still drops a single item.
    EXPECT_TRUE(star->hit);
    // The contact cut the star's 30-second lifetime, leaving 0.99 after this step, so it goes
    // about 100 steps later.
    EXPECT_NEAR(0.99f, star->lifetime, 1e-6);
    EXPECT_EQ(1, world->itemCounter);
    ASSERT_TRUE(registered("item0"));
    EXPECT_FALSE(star->isCollisionEnabled());
    // No second item while it lingers with collision off.
    step(100);
    EXPECT_FALSE(registered("shot0"));
    EXPECT_EQ(1, world->itemCounter);
}

TEST_F(ItemTest, DeletedItemsTakeTheirEffectsWithThem)
{
    freshWorld(false);
    // Baseline counts taken before the items and compared after the world is destroyed.
    const std::size_t nodes = TestSupport::sceneNodeCount(sceneManager());
    const std::size_t systems = TestSupport::movableCount(sceneManager(), "ParticleSystem");
    for (int i = 0; i < 5; ++i)
        dropAt(Ogre::Vector3(float(i), 0, 0));
    step(10);
    // Destroying the world deletes the items, and the scene must return to its baseline counts of
    // nodes and particle systems.
    world.reset();
    EXPECT_EQ(nodes, TestSupport::sceneNodeCount(sceneManager()));
    EXPECT_EQ(systems, TestSupport::movableCount(sceneManager(), "ParticleSystem"));
}
