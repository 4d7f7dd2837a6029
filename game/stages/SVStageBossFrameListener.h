#pragma once

#include "game/scenes/SVActionFrameListener.h"

namespace Ogre {
class ParticleSystem;
}

namespace Solvane {

// The Fire stage: four waves of bosses, one per band of the score, between visible walls and
// under dark clouds; cleared when the score passes 100000, with the result ten seconds later.
class SVStageBossFrameListener : public SVActionFrameListener {
public:
    SVStageBossFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera);
    ~SVStageBossFrameListener() override;

    bool frameEnded(const Ogre::FrameEvent& event) override;
    void createScene(Ogre::SceneManager* sceneManager) override;

    // The stage's rules after the action scene's frame; false ends the scene.
    bool stageRules(const Ogre::FrameEvent& event);

    // True while a boss is still in the world's enemy index, dying ones included.
    bool bossesLeft() const;

    Ogre::ParticleSystem* cloudParticles = nullptr;
    Ogre::Real clearTimer = 0;
};

}
