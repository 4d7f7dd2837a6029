#pragma once

#include "game/scenes/SVFrameListener.h"

namespace Ogre {
class OverlayElement;
class TextureUnitState;
}

namespace Solvane {

// The end of every play. The constructor records the play in the game record and the save
// file; the scene counts the score up, fades in a background chosen by the score and the
// completed stages, lists the best scores, and returns to the title on Z after two seconds.
// Escape ends the program after half a second.
class SVResultFrameListener : public SVFrameListener {
public:
    SVResultFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera, int stage);
    ~SVResultFrameListener() override;

    bool frameEnded(const Ogre::FrameEvent& event) override;
    void createScene(Ogre::SceneManager* sceneManager) override;

protected:
    Ogre::Real elapsedTime = 0;
    Ogre::OverlayElement* background = nullptr;
    Ogre::TextureUnitState* backgroundUnit = nullptr;
};

}
