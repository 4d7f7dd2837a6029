#pragma once

#include "game/scenes/SVFrameListener.h"

namespace Ogre {
class Overlay;
class ParticleSystem;
class TextureUnitState;
}

namespace Solvane {

// The title: a plate fades in and out, then the title picture fades in over a particle
// effect and the title music, and after ten seconds the prompt appears. Z (or button 0, or a
// touch on the title picture) goes on to the stage select; Escape ends the program.
class SVOpeningFrameListener : public SVFrameListener {
public:
    SVOpeningFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera);
    ~SVOpeningFrameListener() override;

    bool frameEnded(const Ogre::FrameEvent& event) override;
    void createScene(Ogre::SceneManager* sceneManager) override;

protected:
    Ogre::Real elapsedTime = 0;
    Ogre::Overlay* titleOverlay = nullptr;
    Ogre::TextureUnitState* titleUnit = nullptr;
    Ogre::TextureUnitState* copyUnit = nullptr;
    Ogre::ParticleSystem* powderParticles = nullptr;
};

}
