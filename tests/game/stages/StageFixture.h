#pragma once

#include "game/actors/SVMyCharacter.h"
#include "game/scenes/SVActionFrameListener.h"
#include "game/stages/StageFactory.h"
#include "tests/game/actors/ActionFixture.h"
#include "tests/game/scenes/FrameEvent.h"

#include <OgreFrameListener.h>

#include <memory>

namespace StageTests {

using GameTests::frame;

// A stage built as the scene loop builds it (constructor, then createScene) in a fresh world,
// and moved past its opening: the player stands where the test wants it.
class StageFixture : public ActionTests::ActionFixture {
protected:
    void TearDown() override
    {
        stage.reset();
        ActionFixture::TearDown();
    }

    template <class T>
    T* build()
    {
        stage.reset();
        world.reset();
        world = std::make_unique<Solvane::SVWorld>(sceneManager(), 0);
        auto* made = new T(nullptr, camera);
        stage.reset(made);
        made->createScene(sceneManager());
        return made;
    }

    // Past the orbit, at `seconds` of play, with the player at `position`.
    Solvane::SVMyCharacter* startPlay(Ogre::Real seconds, const Ogre::Vector3& position = Ogre::Vector3(0, 0, -350))
    {
        stage->introTime = 0;
        stage->playerCreated = true;
        stage->elapsedTime = seconds;
        Solvane::SVMyCharacter* player = world->createMyCharacter(position, Ogre::Quaternion::IDENTITY);
        return player;
    }

    // The enemies of the world's index whose class is T.
    template <class T>
    std::vector<T*> enemiesOf()
    {
        std::vector<T*> found;
        for (const auto& entry : world->enemies) {
            if (T* e = dynamic_cast<T*>(entry.second))
                found.push_back(e);
        }
        return found;
    }

    std::unique_ptr<Solvane::SVActionFrameListener> stage;
};

}
