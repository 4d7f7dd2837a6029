#pragma once

#include "game/scenes/SVFrameListener.h"

namespace Ogre {
class ParticleSystem;
class CompositorInstance;
}

namespace Solvane {

class HDRListener;

// What every stage has in common: the opening orbit, the player, the HUD, the world step
// once per frame and the end of play on death or Escape, always towards the result scene.
class SVActionFrameListener : public SVFrameListener {
public:
    static constexpr int kOnceFlags = 1000;
    static constexpr int kAppearLines = 4;

    SVActionFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera);
    ~SVActionFrameListener() override;

    bool frameStarted(const Ogre::FrameEvent& event) override;
    bool frameEnded(const Ogre::FrameEvent& event) override;
    void createScene(Ogre::SceneManager* sceneManager) override;

    Ogre::Real elapsedTime = 0;
    int stageIndex = 0;
    Ogre::Real introTime;
    bool playerCreated = false;
    bool onceFlags[kOnceFlags] = {};
    int musicSound = 0;
    Ogre::Real fieldSize = 0;
    int level = 0;
    Ogre::ParticleSystem* appearLines[kAppearLines] = {};
    Ogre::ParticleSystem* skyParticles = nullptr;
    HDRListener* hdrListener = nullptr;

private:
    void startBloom();
    void updateHud();
};

// Entry for tests and demos until the stage scenes exist: when SOLVANE_ACTION_STAGE holds a
// stage index 0..4, the program starts straight in an action scene of that index.
SVFrameListener* createActionTestEntry(Ogre::RenderWindow* window, Ogre::Camera* camera);

// A test program's own first scene, made in place of the entry above while it is set.
using FirstSceneFactory = SVFrameListener* (*)(Ogre::RenderWindow* window, Ogre::Camera* camera);
void setActionTestEntry(FirstSceneFactory factory);

}
