#pragma once

#include "game/scenes/SVFrameListener.h"

namespace Solvane {

// Holds another scene listener while space is not pressed; no scene creates it.
class SVPauseFrameListener : public SVFrameListener {
public:
    SVPauseFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera, SVFrameListener* held);
    ~SVPauseFrameListener() override;

    bool frameEnded(const Ogre::FrameEvent& event) override;
    void createScene(Ogre::SceneManager* sceneManager) override;

    SVFrameListener* heldListener;
};

}
