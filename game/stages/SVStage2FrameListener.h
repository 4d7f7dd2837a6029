#pragma once

#include "game/scenes/SVActionFrameListener.h"

namespace Solvane {

// The Air stage: 600 seconds under falling shooting stars, each dropping an energy item where it lands.
class SVStage2FrameListener : public SVActionFrameListener {
public:
    SVStage2FrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera);
    ~SVStage2FrameListener() override;

    bool frameEnded(const Ogre::FrameEvent& event) override;
    void createScene(Ogre::SceneManager* sceneManager) override;

    // The stage's rules after the action scene's frame; false ends the scene.
    bool stageRules(const Ogre::FrameEvent& event);
};

}
