#pragma once

#include "game/scenes/SVDebugText.h"
#include "game/scenes/SVFrameListener.h"
#include "game/SVGameData.h"
#include "game/input/SVInputDevices.h"
#include "game/input/SVInputState.h"
#include "game/SVWorld.h"
#include "game/input/TouchPoint.h"
#include "sound/SoundManager.h"
#include "tests/game/input/FakeInputDevices.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/ScratchDir.h"

#include <Ogre.h>

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <memory>

namespace ActionTests {

// The force the updates left on the body for the next ODE step.
inline Ogre::Vector3 forceOn(SceneObjects::ApplicationObject* object)
{
    const dReal* f = dBodyGetForce(object->getBody());
    return Ogre::Vector3(Ogre::Real(f[0]), Ogre::Real(f[1]), Ogre::Real(f[2]));
}

inline void expectVector(const Ogre::Vector3& expected, const Ogre::Vector3& actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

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
        camera = sm->hasCamera("ActionTestCam") ? sm->getCamera("ActionTestCam") : sm->createCamera("ActionTestCam");
        if (camera->getParentSceneNode())
            camera->getParentSceneNode()->detachObject(camera);
        Solvane::SVInputDevices::get().useDevices(&keyboard, nullptr);
        Solvane::resetInputState();
        Solvane::touchPoints.clear();
        Solvane::SVGameData::getSingleton()->reset();
        SceneObjects::World::setLeftoverTime(0);
        world = std::make_unique<Solvane::SVWorld>(sm, 0);
    }
    void TearDown() override
    {
        world.reset();
        Solvane::SVInputDevices::get().useDevices(nullptr, nullptr);
        Solvane::touchPoints.clear();
        Solvane::resetInputState();
        delete Solvane::SVGameData::getSingleton()->nextListener;
        Solvane::SVGameData::getSingleton()->nextListener = nullptr;
    }
    Ogre::SceneManager* sceneManager() { return ogre->sceneManager(); }
    // Fixed steps of the world; the input flags stay as the test set them, as within a frame.
    void step(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            world->simulationStep(0.01f);
    }
    bool registered(const Ogre::String& name) { return world->getObjects().count(name) != 0; }

    TestSupport::ScratchDir scratch;
    TestSupport::HeadlessOgre* ogre = nullptr;
    Ogre::Camera* camera = nullptr;
    TestSupport::FakeKeyboard keyboard;
    std::unique_ptr<Solvane::SVWorld> world;
};

}
