/*
 * Drives the action scene through a fixture that supplies a world, a camera and a fake keyboard,
 * calling only frameEnded with chosen frame times and then reading the scene's fields, the
 * overlays and the game data singleton. SetUp constructs the scene and runs createScene before
 * every test, and TearDown destroys the scene before the fixture's own teardown. The tests follow
 * one play: the intro orbit that ignores input, the frame that creates the player, the HUD, and
 * the result listener left in nextListener when the play ends.
 */
#include "game/scenes/SVActionFrameListener.h"

#include "game/scenes/SVPauseFrameListener.h"
#include "game/scenes/SVResultFrameListener.h"
#include "game/actors/SVMyCharacter.h"
#include "tests/game/actors/ActionFixture.h"
#include "tests/game/scenes/FrameEvent.h"

#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>

#include <cstdlib>
#include <limits>

using namespace Solvane;

namespace {

using GameTests::frame;

class ActionSceneTest : public ActionTests::ActionFixture {
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        scene = std::make_unique<SVActionFrameListener>(nullptr, camera);
        scene->createScene(sceneManager());
    }
    void TearDown() override
    {
        // The scene goes first because its destructor removes its particle systems and hides the
        // HUD, which needs the fixture's scene manager still alive.
        scene.reset();
        ActionFixture::TearDown();
    }
    // Frames of 0.1 s until the orbit is over and the player exists.
    void flyOrbit()
    {
        // A failing frame returns only from this helper; the caller's later checks then report
        // what was left undone.
        while (!scene->playerCreated)
            ASSERT_TRUE(scene->frameEnded(frame(0.1f)));
    }
    Ogre::String caption(const char* name)
    {
        return Ogre::OverlayManager::getSingleton().getOverlayElement(name)->getCaption();
    }
    Ogre::Overlay* overlay(const char* name) { return Ogre::OverlayManager::getSingleton().getByName(name); }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Camera::getPosition is deprecated in this Ogre, so its warning is silenced for this one
    // accessor.
    Ogre::Vector3 cameraPosition() { return camera->getPosition(); }
#pragma GCC diagnostic pop

    std::unique_ptr<SVActionFrameListener> scene;
};
}

TEST_F(ActionSceneTest, ConstructionClearsThePreviousSceneAndPreloads)
{
    Ogre::SceneManager* sm = sceneManager();
    EXPECT_TRUE(sm->hasEntity("prepareEntity1"));
    EXPECT_TRUE(sm->hasEntity("prepareEntity8"));
    // Preloaded entities stay registered in the scene manager but are left detached from any scene
    // node.
    EXPECT_EQ(nullptr, sm->getEntity("prepareEntity6")->getParentSceneNode());
    // The warm-up player is gone again.
    EXPECT_FALSE(sm->hasEntity("MyCharacter"));
    EXPECT_EQ(nullptr, world->player);
    // The orbit starts with 6.28 seconds to run.
    EXPECT_EQ(Ogre::Real(6.28f), scene->introTime);
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(nullptr, scene->appearLines[i]);
    EXPECT_EQ("appearline3", scene->appearLines[2]->getName());
    Ogre::SceneNode* node = scene->appearLines[1]->getParentSceneNode();
    // The second appear line sits on a node at (−120, 0, −470).
    EXPECT_EQ(Ogre::Vector3(-120, 0, -470), node->getPosition());

    // A second play starts cleanly: no name is made twice.
    scene.reset();
    world.reset();
    // The world is rebuilt as for a new play, so construction and createScene must cope with names
    // left from the first.
    world = std::make_unique<SVWorld>(sm, 0);
    EXPECT_NO_THROW(scene = std::make_unique<SVActionFrameListener>(nullptr, camera));
    EXPECT_NO_THROW(scene->createScene(sm));
}

TEST_F(ActionSceneTest, OrbitIgnoresInputThenCreatesThePlayer)
{
    keyboard.press(OIS::KC_UP);
    keyboard.press(OIS::KC_Z);
    keyboard.press(OIS::KC_SPACE);
    ASSERT_TRUE(scene->frameEnded(frame(0.1f)));
    EXPECT_FALSE(inputState.up || inputState.shot || inputState.space);
    // introTime counts down by each frame's time: 6.28 − 0.1 = 6.18.
    EXPECT_NEAR(6.18f, scene->introTime, 1e-5);
    // The camera was placed for the time left before this frame: radius 50 × 6.28.
    const Ogre::Vector3 offset = cameraPosition() - Ogre::Vector3(0, 5, -350);
    EXPECT_NEAR(314, offset.length(), 0.01);
    EXPECT_EQ(nullptr, world->player);
    EXPECT_FALSE(overlay("action/display")->isVisible());

    keyboard.releaseAll();
    flyOrbit();
    // 63 frames of orbit (6.28 − 6.3 < 0), then the frame that creates the player.
    EXPECT_NEAR(6.4f, scene->elapsedTime, 1e-3);
    ASSERT_NE(nullptr, world->player);
    EXPECT_EQ(Ogre::Vector3(0, 0, -350), world->player->getPosition());
    // Once the player exists, the camera is attached to the player's camera node.
    EXPECT_EQ(world->player->cameraNode, camera->getParentSceneNode());
    EXPECT_TRUE(overlay("action/display")->isVisible());
    for (Ogre::ParticleSystem* line : scene->appearLines)
        EXPECT_FALSE(line->getEmitter(0)->getEnabled());

    // From now on the keys drive the player.
    keyboard.press(OIS::KC_UP);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(scene->frameEnded(frame(0.1f)));
    // Ten frames of 0.1 s with Up held move the player more than 10 units along +z from its start
    // at −350.
    EXPECT_GT(world->player->getPosition().z, -340.0f);
    EXPECT_EQ("Run", world->player->currentAnimation->getAnimationName());
}

TEST_F(ActionSceneTest, HudCountsTimeAndFadesTheChain)
{
    ASSERT_TRUE(scene->frameEnded(frame(0.5f)));
    EXPECT_EQ("Time : 0:00", caption("action/time/text"));
    EXPECT_EQ("Score : 0", caption("action/score/text"));
    EXPECT_EQ("Energy Chain : 0", caption("action/comb/text"));
    Ogre::OverlayElement* chain = Ogre::OverlayManager::getSingleton().getOverlayElement("action/comb/text");
    // The chain text's alpha is 1 − (elapsed − energyChainTime), held at 0 from below: here 1 −
    // (0.5 − 0) = 0.5.
    EXPECT_NEAR(0.5f, chain->getColour().a, 1e-5);

    for (int i = 0; i < 18; ++i)
        ASSERT_TRUE(scene->frameEnded(frame(0.5f)));
    EXPECT_NEAR(9.5f, scene->elapsedTime, 1e-4);
    // The clock shows whole seconds, so 9.5 s reads 0:09; playTime follows elapsedTime.
    EXPECT_EQ("Time : 0:09", caption("action/time/text"));
    EXPECT_NEAR(9.5f, SVGameData::getSingleton()->playTime, 1e-4);
    // 1 − (9.5 − 0) is below 0, so the alpha stays at 0.
    EXPECT_EQ(0, chain->getColour().a);

    SVGameData::getSingleton()->score = 1234;
    SVGameData::getSingleton()->energyChain = 3;
    SVGameData::getSingleton()->energyChainTime = 9.5f;
    ASSERT_TRUE(scene->frameEnded(frame(0.25f)));
    EXPECT_EQ("Score : 1234", caption("action/score/text"));
    EXPECT_EQ("Energy Chain : 3", caption("action/comb/text"));
    // A chain stamped at 9.5 gives 1 − (9.75 − 9.5) = 0.75.
    EXPECT_NEAR(0.75f, chain->getColour().a, 1e-4);

    scene->level = 7;
    ASSERT_TRUE(scene->frameEnded(frame(0.25f)));
    // The level is written to the debug text on the next frame.
    EXPECT_NE(Ogre::String::npos, SVDebugText::getSingleton().takeDebugText().find("Level:7"));
}

TEST_F(ActionSceneTest, FrameTimesThatAreNotFiniteOrAreNegativeCountAsNone)
{
    ASSERT_TRUE(scene->frameEnded(frame(0.5f)));
    const Ogre::Real introLeft = scene->introTime;
    // NaN, both infinities and a negative time each leave the clocks and the orbit time unchanged.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity(), -0.25f}) {
        SCOPED_TRACE(bad);
        ASSERT_TRUE(scene->frameEnded(frame(bad)));
        EXPECT_EQ(0.5f, scene->elapsedTime);
        EXPECT_EQ(0.5f, SVGameData::getSingleton()->playTime);
        EXPECT_EQ(introLeft, scene->introTime);
    }
    ASSERT_TRUE(scene->frameEnded(frame(0.25f)));
    // A later valid frame adds to the last good time: 0.5 + 0.25 = 0.75.
    EXPECT_EQ(0.75f, scene->elapsedTime);
}

TEST_F(ActionSceneTest, EscapeDuringTheOrbitEndsThePlayWithTheResult)
{
    keyboard.press(OIS::KC_ESCAPE);
    // Escape ends the play even during the orbit; the scene clears the flag, so the result does
    // not end the program.
    EXPECT_FALSE(scene->frameEnded(frame(0.1f)));
    EXPECT_FALSE(inputState.escape);
    ASSERT_NE(nullptr, dynamic_cast<SVResultFrameListener*>(SVGameData::getSingleton()->nextListener));
    // The result scene recorded the play at once.
    EXPECT_TRUE(TestSupport::fileExists(scratch.file("save.dat")));
}

TEST_F(ActionSceneTest, DeadPlayerEndsThePlayBeforeTheWorldSteps)
{
    flyOrbit();
    SVMyCharacter* player = world->player;
    keyboard.press(OIS::KC_UP);
    ASSERT_TRUE(scene->frameEnded(frame(0.1f)));
    player->dead = true;
    const Ogre::Vector3 before = player->getPosition();
    // With dead set, the scene ends before moving anything, so the held Up key does not shift the
    // player.
    EXPECT_FALSE(scene->frameEnded(frame(0.1f)));
    EXPECT_EQ(before, player->getPosition());
    EXPECT_NE(nullptr, dynamic_cast<SVResultFrameListener*>(SVGameData::getSingleton()->nextListener));
}

TEST_F(ActionSceneTest, DestructorRemovesEffectsAndHidesTheHud)
{
    flyOrbit();
    scene.reset();
    for (const char* name : {"appearline1", "appearline2", "appearline3", "appearline4"})
        EXPECT_FALSE(sceneManager()->hasParticleSystem(name)) << name;
    EXPECT_FALSE(overlay("action/display")->isVisible());
}

TEST_F(ActionSceneTest, TestEntryReadsTheStageIndex)
{
    struct Case {
        const char* value;
        bool made;
        int stage;
    };
    // Only 2 and 4 yield an action scene; unset, empty, out-of-range, negative and trailing-text
    // values yield none.
    const Case cases[] = {{nullptr, false, 0}, {"", false, 0}, {"2", true, 2}, {"4", true, 4},
                          {"5", false, 0}, {"-1", false, 0}, {"1x", false, 0}};
    for (const Case& c : cases) {
        // The third argument 1 overwrites any value from the case before.
        if (c.value)
            setenv("SOLVANE_ACTION_STAGE", c.value, 1);
        else
            unsetenv("SOLVANE_ACTION_STAGE");
        scene.reset();
        world.reset();
        // Each case starts from a fresh world so stages do not share entities.
        world = std::make_unique<SVWorld>(sceneManager(), 0);
        std::unique_ptr<SVFrameListener> made(createActionTestEntry(nullptr, camera));
        auto* action = dynamic_cast<SVActionFrameListener*>(made.get());
        EXPECT_EQ(c.made, action != nullptr) << (c.value ? c.value : "unset");
        if (action) {
            // The entry builds the real stage: its scene names its own index.
            action->createScene(sceneManager());
            EXPECT_EQ(c.stage, action->stageIndex);
        }
    }
    // Cleared so that later tests see no stage.
    unsetenv("SOLVANE_ACTION_STAGE");
}

TEST_F(ActionSceneTest, PauseHoldsAListenerUntilSpace)
{
    auto* held = new SVPauseFrameListener(nullptr, camera, nullptr);
    SVPauseFrameListener pause(nullptr, camera, held);
    EXPECT_TRUE(pause.frameEnded(frame(0.1f)));
    // Until Space is pressed the pause keeps the listener it was given.
    EXPECT_EQ(held, pause.heldListener);
    keyboard.press(OIS::KC_SPACE);
    EXPECT_TRUE(pause.frameEnded(frame(0.1f)));
    EXPECT_EQ(nullptr, pause.heldListener);
    // After Space the pause no longer refers to held; the test frees it itself.
    delete held;
}
