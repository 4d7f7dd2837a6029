#pragma once

namespace Ogre {
class Camera;
class RenderWindow;
}

namespace Solvane {

class SVActionFrameListener;

// The stage listener for a stage index 0..4 (Water, Earth, Air, Fire, Life), or null for any
// other index.
SVActionFrameListener* createStageListener(int stage, Ogre::RenderWindow* window, Ogre::Camera* camera);

}
