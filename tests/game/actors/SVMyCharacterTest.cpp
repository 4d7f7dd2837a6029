/*
 * Tests the player character that the world's factory builds, driving it only through the
 * fixture's input flags, touch points and fixed 0.01 s simulation steps. Each test then reads back
 * forces, velocities, the current animation name, the camera carrier's position and named scene
 * parts. Before each test the fixture places the player at (0, 0, -350) with the identity
 * orientation. hold sets the direction flags that later steps read. The table test rebuilds the
 * world and the player for every row, so no motion or animation blend carries over from one row to
 * the next.
 */
#include "game/actors/SVMyCharacter.h"

#include "tests/game/actors/ActionFixture.h"
#include "tests/game/actors/StandInEnemy.h"

#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>

using namespace Solvane;
using ActionTests::expectVector;

namespace {

// Adds a freshly built player on top of the action fixture's world. player points into that world
// and has to be fetched again whenever world is reset.
class PlayerTest : public ActionTests::ActionFixture {
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        // Made after the base SetUp so that world exists. The start z of -350 is what the running
        // test measures its progress against.
        player = world->createMyCharacter(Ogre::Vector3(0, 0, -350), Ogre::Quaternion::IDENTITY);
    }
    // Only sets the flags; nothing moves until step() runs the world. The flags stay set across
    // steps until hold is called again.
    void hold(bool up, bool down, bool right, bool left)
    {
        inputState.up = up;
        inputState.down = down;
        inputState.right = right;
        inputState.left = left;
    }
    // Name of the animation the player has made current, such as Walk, Run, RunTurnR or RunTurnL
    // in these tests.
    Ogre::String animation() { return player->currentAnimation->getAnimationName(); }
    Ogre::OverlayElement* element(const char* name) { return Ogre::OverlayManager::getSingleton().getOverlayElement(name); }

    SVMyCharacter* player = nullptr;
};

}

// Checks the state right after creation, before any step: full hp and energy, Walk current, the
// two turn animations one-shot and Run looping, every effect hidden or off, the camera carrier at
// (0, 7, -10), and the control overlay shown.
TEST_F(PlayerTest, SetUpBuildsThePlayer)
{
    EXPECT_EQ("mychara", player->getTypeName());
    EXPECT_EQ("MyCharacter", player->getName());
    EXPECT_EQ(player, world->player);
    EXPECT_EQ(100, player->hp);
    EXPECT_EQ(100, player->energy);
    EXPECT_EQ("Walk", animation());
    EXPECT_EQ(4u, player->animations.size());
    EXPECT_FALSE(player->animations["RunTurnR"]->getLoop());
    EXPECT_FALSE(player->animations["RunTurnL"]->getLoop());
    EXPECT_TRUE(player->animations["Run"]->getLoop());
    EXPECT_EQ("BehindCam", player->cameraNode->getName());
    expectVector({0, 7, -10}, player->cameraNode->getPosition());
    EXPECT_FALSE(player->barrierEntity->isVisible());
    EXPECT_FALSE(player->speedLineEffect->isVisible());
    EXPECT_FALSE(player->chargeEffect->getEmitter(0)->getEnabled());
    EXPECT_FALSE(player->deadEffect->getEmitter(0)->getEnabled());
    // Names are checked character for character, because the destructor test looks the same names
    // up in the scene manager.
    EXPECT_EQ("my_enegy_stock2", player->stockEffects[2]->getName());
    EXPECT_EQ("my_enemy_indicator9", player->indicatorSets[9]->getName());
    EXPECT_EQ(Ogre::BBT_PERPENDICULAR_COMMON, player->indicatorSets[0]->getBillboardType());
    // The arrow billboard sits 11 units along +z from its node; the indicator test rotates this
    // offset to point backwards.
    expectVector({0, 0, 11}, player->indicatorSets[0]->getBillboard(0)->getPosition());
    EXPECT_TRUE(Ogre::OverlayManager::getSingleton().getByName("control")->isVisible());
    expectVector({0, 0, -350}, player->getPosition());
}

// One step per input combination, each from a fresh world. Up wins over down: both together give
// the same 2000 forward drive as up alone. A turn alone gives 1.7 rad/s about Y and a turn while
// running gives 1.5, negative for right and positive for left.
TEST_F(PlayerTest, InputSetsSteppedThroughTheWorld)
{
    struct Case {
        bool up, down, right, left;
        Ogre::Vector3 force, angular;
        float swing;
        const char* animation;
    };
    const Case cases[] = {
        {false, false, false, false, {0, 0, 0}, {0, 0, 0}, 0, "Walk"},
        {true, false, false, false, {0, 0, 2000}, {0, 0, 0}, 0, "Run"},
        {false, true, false, false, {0, 0, -700}, {0, 0, 0}, 0, "Walk"},
        {true, true, false, false, {0, 0, 2000}, {0, 0, 0}, 0, "Run"},
        {false, false, true, false, {0, 0, 0}, {0, -1.7f, 0}, -0.15f, "Walk"},
        {false, false, false, true, {0, 0, 0}, {0, 1.7f, 0}, 0.15f, "Walk"},
        {true, false, true, false, {0, 0, 2000}, {0, -1.5f, 0}, -0.15f, "RunTurnR"},
        {true, false, false, true, {0, 0, 2000}, {0, 1.5f, 0}, 0.15f, "RunTurnL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "up " << c.up << " down " << c.down << " right " << c.right << " left "
                                        << c.left);
        // The old world goes first, so that names such as MyCharacter are free again for the new
        // player.
        world.reset();
        world = std::make_unique<SVWorld>(sceneManager(), 0);
        player = world->createMyCharacter(Ogre::Vector3(0, 0, -350), Ogre::Quaternion::IDENTITY);
        hold(c.up, c.down, c.right, c.left);
        step();
        // At rest and at height 0, damping and spring add nothing: the force is the drive.
        expectVector(c.force, ActionTests::forceOn(player), 1e-2f);
        expectVector(c.angular, player->getAngularVelocity());
        // Swing after a single 0.01 s step: 15 per second × 0.01 = 0.15, with the sign of the
        // turn.
        EXPECT_NEAR(c.swing, player->cameraSwing, 1e-6);
        EXPECT_EQ(c.animation, animation());
    }
}

// One second of running, one second of running while turning right, then everything released.
TEST_F(PlayerTest, RunsForwardAndTurnsRight)
{
    hold(true, false, false, false);
    step(100);
    const Ogre::Vector3 afterRun = player->getPosition();
    // Only a z drive acts, so the player gains more than 5 along +z while x and y stay at 0.
    EXPECT_GT(afterRun.z, -350 + 5);
    EXPECT_NEAR(0, afterRun.x, 1e-3);
    EXPECT_NEAR(0, afterRun.y, 1e-3);
    // Damping bounds the speed: 2000 / 7.
    EXPECT_LT(player->getLinearVelocity().length(), 2000.0f / 7 + 1);

    hold(true, false, true, false);
    step(100);
    // Local +Z rotated into the world gives the direction the player faces.
    const Ogre::Vector3 facing = player->getOrientation() * Ogre::Vector3::UNIT_Z;
    // 1.5 rad/s about −Y for one second turns the facing towards −X.
    EXPECT_NEAR(-std::sin(1.5f), facing.x, 0.05);
    EXPECT_NEAR(std::cos(1.5f), facing.z, 0.05);
    EXPECT_EQ("RunTurnR", animation());

    // Letting go stops the turn in the very next step instead of letting it decay, and the
    // animation falls back to Walk.
    hold(false, false, false, false);
    step();
    expectVector({0, 0, 0}, player->getAngularVelocity());
    EXPECT_EQ("Walk", animation());
}

TEST_F(PlayerTest, ReleasingTheTurnWhileRunningStartsRunAtPointEight)
{
    hold(true, false, true, false);
    step(20);
    hold(true, false, false, false);
    step();
    EXPECT_EQ("Run", animation());
    // 0.8 at once, then this step's fade-in of 2 × 0.01.
    EXPECT_NEAR(0.82f, player->currentAnimation->getWeight(), 1e-5);
    EXPECT_TRUE(player->animations["RunTurnR"]->getEnabled());
}

// Attaching the camera parents it to BehindCam. The first step moves the carrier from its built
// (0, 7, -10) to (swing, 15, -30).
TEST_F(PlayerTest, CameraFollowsWithItsSwing)
{
    player->attachCamera(camera);
    EXPECT_EQ(player->cameraNode, camera->getParentSceneNode());
    step();
    expectVector({0, 15, -30}, player->cameraNode->getPosition());
    hold(false, false, true, false);
    step(300);
    // 15 per second to −1, then 5 per second: past −13 after three seconds, held at −15 later.
    EXPECT_LT(player->cameraSwing, -13.0f);
    expectVector({player->cameraSwing, 15, -30}, player->cameraNode->getPosition());
    // Two more seconds of holding right pin the swing at its limit of -15.
    step(200);
    EXPECT_FLOAT_EQ(-15.0f, player->cameraSwing);
    // Three seconds with no turn bring the swing back from -15 to just inside -1, but no further
    // than -0.89.
    hold(false, false, false, false);
    step(300);
    EXPECT_GE(player->cameraSwing, -1.0f);
    EXPECT_LT(player->cameraSwing, -0.89f);

    // A thunder time of 2 switches the player to thunder mode 1 on the next step. On the step
    // after that, the carrier pulls back to height 20 and distance 50.
    player->thunderTime = 2;
    step();
    EXPECT_EQ(1, player->thunderMode);
    step();
    expectVector({player->cameraSwing, 20, -50}, player->cameraNode->getPosition());
}

// Dropped at height 10 with no input, the player is pulled down within 50 steps (half a second).
// After 15 more seconds it rests within 0.5 of height 0.
TEST_F(PlayerTest, HeightSpringBringsThePlayerBackToZero)
{
    player->setPosition(Ogre::Vector3(0, 10, -350));
    step(50);
    const float early = player->getPosition().y;
    EXPECT_LT(early, 10.0f);
    step(1500);
    EXPECT_NEAR(0, player->getPosition().y, 0.5);
    EXPECT_NEAR(0, player->getLinearVelocity().length(), 0.5);
}

// The first step settles the player at a 40° yaw and records that pose as lastUpright. A 10° pitch
// added on top is gone after one more step, back to within half a degree.
TEST_F(PlayerTest, TiltIsUndoneInTheSameStep)
{
    player->setOrientation(Ogre::Quaternion(Ogre::Degree(40), Ogre::Vector3::UNIT_Y));
    step();
    const Ogre::Quaternion upright = player->lastUpright;
    player->setOrientation(upright * Ogre::Quaternion(Ogre::Degree(10), Ogre::Vector3::UNIT_X));
    step();
    EXPECT_TRUE(player->getOrientation().equals(upright, Ogre::Degree(0.5f)));
}

// At a speed of 100 the speed lines show with an emission rate of 20, and their node is moved onto
// the player.
TEST_F(PlayerTest, SpeedLinesAboveFifty)
{
    player->setLinearVelocity(Ogre::Vector3(0, 0, 100));
    step();
    EXPECT_TRUE(player->speedLineEffect->isVisible());
    EXPECT_FLOAT_EQ(20, player->speedLineEffect->getEmitter(0)->getEmissionRate());
    expectVector(player->getPosition(), player->speedNode->getPosition());

    // (30, 0, 40) has a length of exactly 50, so any damping leaves it under the threshold.
    player->setLinearVelocity(Ogre::Vector3(30, 0, 40));
    step();
    // Damping during the step took it below 50.
    EXPECT_FALSE(player->speedLineEffect->isVisible());
}

// cx and cy are the pad's centre in overlay coordinates. Touch points are keyed by id. The stick
// keeps the id of the touch it first took, and 0 means it holds none.
TEST_F(PlayerTest, OnScreenStickSteersWithItsGain)
{
    Ogre::OverlayElement* pad = element("control/arrow");
    Ogre::OverlayElement* knob = element("control/point");
    const float cx = pad->getLeft() + pad->getWidth() / 2;
    const float cy = pad->getTop() + pad->getHeight() / 2;

    // A touch that starts outside the pad is never taken.
    touchPoints[3] = TouchPoint{cx + pad->getWidth(), cy};
    step();
    EXPECT_EQ(0u, player->stickTouchId);
    EXPECT_FALSE(inputState.right);

    touchPoints.clear();
    // A touch that starts at the centre is taken, and its id 5 is remembered.
    touchPoints[5] = TouchPoint{cx, cy};
    step();
    EXPECT_EQ(5u, player->stickTouchId);

    // Full deflection to the right edge: right set, gain 1.
    touchPoints[5] = TouchPoint{cx + pad->getWidth() / 2, cy};
    step();
    EXPECT_TRUE(inputState.right);
    expectVector({0, -1.7f, 0}, player->getAngularVelocity());
    EXPECT_NEAR(cx + pad->getWidth() / 2, knob->getLeft() + knob->getWidth() / 2, 1e-5);

    // Slid beyond the pad: the knob stays on the edge, the gain doubles.
    inputState.right = false;
    touchPoints[5] = TouchPoint{cx + pad->getWidth(), cy};
    step();
    expectVector({0, -3.4f, 0}, player->getAngularVelocity(), 1e-3f);
    EXPECT_NEAR(pad->getLeft() + pad->getWidth(), knob->getLeft() + knob->getWidth() / 2, 1e-5);

    // Lifted: the stick lets go and the knob returns to the centre.
    inputState.right = false;
    touchPoints.clear();
    step();
    EXPECT_EQ(0u, player->stickTouchId);
    expectVector({0, 0, 0}, player->getAngularVelocity());
    EXPECT_NEAR(cx, knob->getLeft() + knob->getWidth() / 2, 1e-5);
}

// With hp 0 the turn stops at once, but dead waits for deathTimer. 0.05 takes five 0.01 steps, so
// dead is false after one step and true after eleven.
TEST_F(PlayerTest, DeadBranchStopsThePlayerAndSetsDeadAfterTheTimer)
{
    hold(true, false, true, false);
    step(10);
    player->hp = 0;
    player->deathTimer = 0.05f;
    step();
    expectVector({0, 0, 0}, player->getAngularVelocity());
    EXPECT_FALSE(player->dead);
    step(10);
    EXPECT_TRUE(player->dead);
    // The camera and the animation choice go on.
    EXPECT_EQ("RunTurnR", animation());
    expectVector({player->cameraSwing, 15, -30}, player->cameraNode->getPosition());
}

// Tearing the world down must remove every named node, entity, particle system and billboard set
// the player made. It must also detach the camera and hide the control overlay.
TEST_F(PlayerTest, DestructorLeavesNoNamedPart)
{
    player->attachCamera(camera);
    world.reset();
    Ogre::SceneManager* sm = sceneManager();
    EXPECT_FALSE(sm->hasSceneNode("MyCharacter"));
    EXPECT_FALSE(sm->hasSceneNode("BehindCam"));
    EXPECT_FALSE(sm->hasSceneNode("MyScope"));
    EXPECT_FALSE(sm->hasSceneNode("MySpeed"));
    EXPECT_FALSE(sm->hasEntity("MyCharacter"));
    EXPECT_FALSE(sm->hasEntity("MyCharacter_barrier"));
    for (const char* effect : {"my_charge", "my_scope", "my_dead", "my_powder", "my_speedline", "my_enegy_stock0"})
        EXPECT_FALSE(sm->hasParticleSystem(effect)) << effect;
    EXPECT_FALSE(sm->hasBillboardSet("my_energy_get"));
    EXPECT_FALSE(sm->hasBillboardSet("my_enemy_indicator0"));
    EXPECT_EQ(nullptr, camera->getParentSceneNode());
    EXPECT_FALSE(Ogre::OverlayManager::getSingleton().getByName("control")->isVisible());

    // A warm-up player and then the real one, as the action scene does.
    world = std::make_unique<SVWorld>(sm, 0);
    // A bare player is created and deleted at once; the next factory call must still succeed
    // afterwards.
    delete new SVMyCharacter();
    EXPECT_NE(nullptr, world->createMyCharacter(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY));
}

// The dying enemy at 5 and the one ahead at +30 are left out. So indicator i belongs to the enemy
// 20 × (i + 1) behind the player.
TEST_F(PlayerTest, IndicatorsPointAtTheNearestEnemiesBehind)
{
    const Ogre::Vector3 start(0, 0, -350);
    auto addEnemy = [&](const Ogre::Vector3& position, bool isDead) {
        auto* enemy = world->createEnemy<ActionTests::StandInEnemy>(position, Ogre::Quaternion::IDENTITY, 0);
        // A dying enemy touches nothing any more.
        enemy->dead = isDead;
        enemy->setCollisionEnabled(!isDead);
    };
    // Eleven behind at 20, 40, ... 220, one dying nearer still, one ahead.
    for (int i = 1; i <= 11; ++i)
        addEnemy(start + Ogre::Vector3(0, 0, -20.0f * i), false);
    addEnemy(start + Ogre::Vector3(0, 0, -5), true);
    addEnemy(start + Ogre::Vector3(0, 0, 30), false);
    step();

    for (int i = 0; i < SVMyCharacter::kIndicators; ++i) {
        SCOPED_TRACE(i);
        const float distance = 20.0f * (i + 1);
        // The tenth nearest is exactly 200 away: its entry hides its arrow.
        EXPECT_EQ(distance < 200, player->indicatorSets[i]->isVisible());
        if (!player->indicatorSets[i]->isVisible())
            continue;
        // Alpha is min(1, 50 / distance): 1 at 20 and 40, 50/60 ≈ 0.83 at 60, and 50/180 ≈ 0.28 at
        // 180.
        EXPECT_NEAR(std::min(1.0f, 50 / distance), player->indicatorSets[i]->getBillboard(0)->getColour().a, 1e-5);
        expectVector(player->getPosition(), player->indicatorNodes[i]->getPosition());
        // The node's orientation turns the billboard's (0, 0, 11) offset to (0, 0, -11), pointing
        // back towards the enemies behind.
        expectVector({0, 0, -11}, player->indicatorNodes[i]->getOrientation() * Ogre::Vector3(0, 0, 11));
    }
}
