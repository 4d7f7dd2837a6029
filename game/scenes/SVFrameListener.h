#pragma once

#include "game/input/SVInputState.h"

#include <OgreFrameListener.h>
#include <OgreMath.h>
#include <OgreVector.h>
#include <Bites/OgreWindowEventUtilities.h>

namespace OIS {
class InputManager;
class Keyboard;
class JoyStick;
}

namespace Ogre {
class Overlay;
class OverlayElement;
class TextureUnitState;
}

namespace Solvane {

// The curtain every scene fades with.
constexpr const char* kFadeOverlayName = "action/fade";

// Base of every scene. Once a frame it polls the keyboard, the joystick and the touch areas
// into `inputState`, moves the debug camera, toggles the statistics, takes screenshots, runs
// the fade curtain and refreshes the statistics. A scene ends by returning false from
// frameEnded; the scene loop then deletes it and installs the successor.
class SVFrameListener : public Ogre::FrameListener, public OgreBites::WindowEventListener {
public:
    SVFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera);
    virtual ~SVFrameListener();

    bool frameEnded(const Ogre::FrameEvent& event) override;
    virtual void createScene(Ogre::SceneManager* sceneManager);

    bool processUnbufferedKeyInput(const Ogre::FrameEvent& event);

    void fadeIn(Ogre::Real seconds);
    void fadeOut(Ogre::Real seconds);

    void showDebugOverlay(bool show);
    void updateStats();

protected:
    // Borrowed from the process-wide devices (SVInputDevices); never destroyed here.
    OIS::InputManager* inputManager = nullptr;
    OIS::Keyboard* keyboard = nullptr;
    OIS::JoyStick* joystick = nullptr;
    Ogre::Camera* camera = nullptr;
    Ogre::Vector3 cameraMove = Ogre::Vector3::ZERO;
    Ogre::RenderWindow* renderWindow = nullptr;
    bool statsOn = false;
    int screenshotCount = 0;
    Ogre::Real moveScale = 0;
    Ogre::Real toggleTimer = 0;
    Ogre::Radian cameraPitch = Ogre::Radian(0);
    Ogre::Real fadeInRemaining = 0;
    Ogre::Real fadeOutRemaining = 0;
    Ogre::Real fadeDuration = 0;
    Ogre::TextureUnitState* fadeUnit = nullptr;

private:
    // The statistics elements of "Core/DebugOverlay", looked up once: a missing one still ends
    // the run when the scene is made.
    Ogre::OverlayElement* mAverageFps = nullptr;
    Ogre::OverlayElement* mCurrentFps = nullptr;
    Ogre::OverlayElement* mBestFps = nullptr;
    Ogre::OverlayElement* mWorstFps = nullptr;
    Ogre::OverlayElement* mTriangles = nullptr;
    Ogre::OverlayElement* mDebugText = nullptr;
};

// Texture unit 0 of pass 0 of technique 0 of the element's material; throws naming the
// element and the material when there is none.
Ogre::TextureUnitState* firstTextureUnit(Ogre::OverlayElement* element);
// Modulates the unit's texture alpha with a manual value.
void setManualAlpha(Ogre::TextureUnitState* unit, Ogre::Real alpha);

// The menus' fixed view: camera at `position` looking at `target`, with a near clip distance.
void placeCamera(Ogre::Camera* camera, const Ogre::Vector3& position, const Ogre::Vector3& target,
                 Ogre::Real nearClip);

// Overlay by name, or an item-not-found exception from `source`.
Ogre::Overlay* requireOverlay(const Ogre::String& name, const char* source);

}
