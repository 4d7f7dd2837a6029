#pragma once

#include "game/scenes/SVFrameListener.h"

namespace Ogre {
class OverlayElement;
}

namespace Solvane {

// The menu between the title and a play: the five stages with their progress and best score,
// opened one after another by cumulative score. Up and Down (or a touch) move the highlight
// over the open entries, Z (or the OK area) starts the highlighted stage, Escape ends the
// program. The title music plays on until this scene goes.
class SVStageSelectFrameListener : public SVFrameListener {
public:
    static constexpr int kEntries = 5;

    SVStageSelectFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera);
    ~SVStageSelectFrameListener() override;

    bool frameEnded(const Ogre::FrameEvent& event) override;
    void createScene(Ogre::SceneManager* sceneManager) override;

    int selected = 0;
    Ogre::Real cooldown = 0;
    Ogre::OverlayElement* entries[kEntries] = {};

private:
    bool textsLaidOut = false;
};

}
