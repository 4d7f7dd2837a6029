// A minute of every weapon at once, with stars dropping items onto the player: whatever the
// shots, items and the player's effects make, they take away again. The count of scene nodes
// and particle systems is the same after the play as before it.
#include "game/actors/SVMyCharacter.h"
#include "game/actors/items/SVShootingStar.h"
#include "tests/game/actors/ActionFixture.h"
#include "tests/game/actors/StandInEnemy.h"
#include "tests/support/SceneCount.h"

using namespace Solvane;

namespace {

class SalvoRunTest : public ActionTests::ActionFixture {
protected:
    std::size_t nodes() { return TestSupport::sceneNodeCount(sceneManager()); }
    std::size_t systems() { return TestSupport::movableCount(sceneManager(), "ParticleSystem"); }
    std::size_t billboardSets() { return TestSupport::movableCount(sceneManager(), "BillboardSet"); }
};

}

TEST_F(SalvoRunTest, AMinuteOfEveryWeaponLeavesTheSceneGraphAsItWas)
{
    const std::size_t nodesBefore = nodes();
    const std::size_t systemsBefore = systems();
    const std::size_t setsBefore = billboardSets();

    world->createPlane("ground", 1000, 1000, Ogre::Vector3(0, -30, 0),
                       Ogre::Quaternion(Ogre::Radian(-1.5708f), Ogre::Vector3::UNIT_X));
    SVMyCharacter* player = world->createMyCharacter(Ogre::Vector3(0, 0, -350), Ogre::Quaternion::IDENTITY);
    // Targets ahead for the lock-on and the volleys; they stay and soak up the shots.
    for (int i = 0; i < 3; ++i)
        world->createEnemy<ActionTests::StandInEnemy>(Ogre::Vector3(float(i - 1) * 40, 0, -150), Ogre::Quaternion::IDENTITY, 0)
            ->setDynamicsEnabled(false, false);
    const std::size_t nodesInPlay = nodes();
    const std::size_t systemsInPlay = systems();

    // Charges of a twentieth, one and a half and three seconds in turn; thunder whenever it
    // can start; seven pickups every second and a half for a volley; a star every second.
    const int holds[] = {5, 150, 300};
    int hold = 0;
    int held = 0;
    std::size_t peakNodes = 0;
    for (int i = 0; i < 6000; ++i) {
        if (held < holds[hold % 3]) {
            inputState.shot = true;
            ++held;
        } else {
            inputState.shot = false;
            held = 0;
            ++hold;
        }
        inputState.special = true;
        player->energy = 300;
        player->invincibleTime = 0;
        if (i % 150 == 0)
            for (int k = 0; k < 7; ++k)
                player->addEnergy(1.5f);
        if (i % 100 == 0)
            world->createShootingStar(player->getPosition() + Ogre::Vector3(20, 60, 40), Ogre::Quaternion::IDENTITY)
                ->setLinearVelocity(Ogre::Vector3(0, -200, 0));
        step();
        peakNodes = std::max(peakNodes, nodes());
    }
    EXPECT_GT(peakNodes, nodesInPlay + 20);
    EXPECT_GT(world->shotCounter, 500);

    // Quiet until every shot, star and item has run its course.
    inputState.shot = false;
    inputState.special = false;
    for (int i = 0; i < 1200; ++i)
        step();
    EXPECT_TRUE(world->shots.empty());
    EXPECT_EQ(nodesInPlay, nodes());
    EXPECT_EQ(systemsInPlay, systems());

    world.reset();
    EXPECT_EQ(nodesBefore, nodes());
    EXPECT_EQ(systemsBefore, systems());
    EXPECT_EQ(setsBefore, billboardSets());
}
