#include "game/scenes/SVPauseFrameListener.h"

#include "game/input/SVInputState.h"

namespace Solvane {

SVPauseFrameListener::SVPauseFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera, SVFrameListener* held)
    : SVFrameListener(window, camera), heldListener(held)
{
}

SVPauseFrameListener::~SVPauseFrameListener()
{
    delete heldListener;
}

void SVPauseFrameListener::createScene(Ogre::SceneManager*)
{
}

// Space lets go of the held listener without deleting it; the pause never ends a scene.
bool SVPauseFrameListener::frameEnded(const Ogre::FrameEvent& event)
{
    if (!SVFrameListener::frameEnded(event))
        return false;
    if (inputState.space)
        heldListener = nullptr;
    return true;
}

}
