/*
 * Base fixture for the scene-object tests. Each test gets a new TestWorld on the shared headless
 * scene manager and a fresh Journal for its probes.
 */
#pragma once

#include "tests/scene_objects/ProbeObject.h"

#include <OgreSceneManager.h>
#include <gtest/gtest.h>

#include <memory>

namespace SceneObjectsTest {

// A fresh world on the shared headless scene manager, with no carried remainder.
class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObjects::World::setLeftoverTime(0);
        world = std::make_unique<TestWorld>(headlessSceneManager(), 0);
    }
    void TearDown() override {
        world.reset();
        // Teardown also clears the rest clock, the static leftover time and the shared scene,
        // because all three outlive any single world.
        SceneObjects::ApplicationObject::setRestClock(nullptr);
        SceneObjects::World::setLeftoverTime(0);
        headlessSceneManager()->clearScene();
    }

    Journal journal;
    std::unique_ptr<TestWorld> world;
};

}
