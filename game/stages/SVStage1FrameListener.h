#pragma once

#include "game/scenes/SVActionFrameListener.h"
#include "game/stages/UpdraftRect.h"

namespace Ogre {
class SceneNode;
}

namespace Solvane {

// The Earth stage: 600 seconds on a smaller field with four updraft boxes that lift whatever stands in them.
class SVStage1FrameListener : public SVActionFrameListener {
public:
    SVStage1FrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera);
    ~SVStage1FrameListener() override;

    bool frameEnded(const Ogre::FrameEvent& event) override;
    void createScene(Ogre::SceneManager* sceneManager) override;

    // The stage's rules after the action scene's frame; false ends the scene.
    bool stageRules(const Ogre::FrameEvent& event);

    UpdraftRect* updrafts[4] = {};
    // The boxes the player sees, destroyed with the stage.
    Ogre::SceneNode* updraftNodes[4] = {};
};

}
