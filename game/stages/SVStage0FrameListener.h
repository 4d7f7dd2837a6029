#pragma once

#include "game/scenes/SVActionFrameListener.h"

namespace Solvane {

// The Water stage: 600 seconds of enemies in lines over the open sea; the only stage open from
// the start.
class SVStage0FrameListener : public SVActionFrameListener {
public:
    SVStage0FrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera);
    ~SVStage0FrameListener() override;

    bool frameEnded(const Ogre::FrameEvent& event) override;
    void createScene(Ogre::SceneManager* sceneManager) override;

    // The stage's rules after the action scene's frame; false ends the scene.
    bool stageRules(const Ogre::FrameEvent& event);
};

}
