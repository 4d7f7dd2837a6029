#pragma once

#include "game/scenes/SVActionFrameListener.h"
#include "game/stages/UpdraftRect.h"

namespace Ogre {
class SceneNode;
}

namespace Solvane {

// The Life stage: the 300-second time attack on the widest floor, with updrafts in its corners.
class SVTimeAttackFrameListener : public SVActionFrameListener {
public:
    SVTimeAttackFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera);
    ~SVTimeAttackFrameListener() override;

    bool frameEnded(const Ogre::FrameEvent& event) override;
    void createScene(Ogre::SceneManager* sceneManager) override;

    // The stage's rules after the action scene's frame; false ends the scene.
    bool stageRules(const Ogre::FrameEvent& event);

    UpdraftRect* updrafts[4] = {};
    // The boxes the player sees, destroyed with the stage.
    Ogre::SceneNode* updraftNodes[4] = {};
};

}
