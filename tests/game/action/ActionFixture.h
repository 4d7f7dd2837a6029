/*
 * Builds a fresh SVWorld for each action test on the shared headless Ogre scene manager, creating
 * the process-wide controller manager, sound manager and debug-text singletons only when they are
 * absent, so later tests reuse them. SetUp clears input, touch points, game data and the world's
 * leftover time before the world is built. TearDown destroys the world first, then unhooks the
 * fake keyboard and clears the input globals again.
 */
#pragma once

#include "game/SVDebugText.h"
#include "game/scenes/SVFrameListener.h"
#include "game/SVGameData.h"
#include "game/SVInputDevices.h"
#include "game/SVInputState.h"
#include "game/SVWorld.h"
#include "game/TouchPoint.h"
#include "sound/SoundManager.h"
#include "tests/game/FakeInputDevices.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/ScratchDir.h"

#include <Ogre.h>

#include <gtest/gtest.h>

#include <memory>

namespace ActionTests {

// What a stage runs inside: headless Ogre, a silent sound manager, the debug-text list and a
// fresh game world, with the input globals cleared.
class ActionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ogre = &TestSupport::HeadlessOgre::get();
        if (!Ogre::ControllerManager::getSingletonPtr())
            new Ogre::ControllerManager();
        if (!SoundManager::getSingletonPtr()) {
            new SoundManager(); // lives until the process ends, as in the game
            SoundManager::getSingleton().Initialize();
        }
        if (!Solvane::SVDebugText::getSingletonPtr())
            new Solvane::SVDebugText();
        Ogre::SceneManager* sm = ogre->sceneManager();
        // The scene manager outlives each test, so the camera is looked up by name and reused,
        // because Ogre refuses a second camera with the same name.
        camera = sm->hasCamera("ActionTestCam") ? sm->getCamera("ActionTestCam") : sm->createCamera("ActionTestCam");
        // Detached so that no scene node left over from an earlier test still holds the camera.
        if (camera->getParentSceneNode())
            camera->getParentSceneNode()->detachObject(camera);
        Solvane::SVInputDevices::get().useDevices(&keyboard, nullptr);
        Solvane::resetInputState();
        Solvane::touchPoints.clear();
        Solvane::SVGameData::getSingleton()->reset();
        // Zeroed before the world is built, so that time carried over from a previous test does
        // not reach this one.
        SceneObjects::World::setLeftoverTime(0);
        world = std::make_unique<Solvane::SVWorld>(sm, 0);
    }
    void TearDown() override
    {
        world.reset();
        Solvane::SVInputDevices::get().useDevices(nullptr, nullptr);
        Solvane::touchPoints.clear();
        Solvane::resetInputState();
        // A listener that a test queued as the next scene is freed here, so the game-data
        // singleton does not carry it into the next test; deleting null does nothing.
        delete Solvane::SVGameData::getSingleton()->nextListener;
        Solvane::SVGameData::getSingleton()->nextListener = nullptr;
    }
    Ogre::SceneManager* sceneManager() { return ogre->sceneManager(); }

    TestSupport::ScratchDir scratch;
    TestSupport::HeadlessOgre* ogre = nullptr;
    Ogre::Camera* camera = nullptr;
    TestSupport::FakeKeyboard keyboard;
    std::unique_ptr<Solvane::SVWorld> world;
};

}
