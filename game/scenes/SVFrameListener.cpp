#include "game/scenes/SVFrameListener.h"

#include "game/scenes/SVDebugText.h"
#include "game/SVGameData.h"
#include "game/input/SVInputDevices.h"
#include "game/render/Screenshot.h"
#include "game/input/TouchPoint.h"
#include "game/rules/Fades.h"
#include "game/rules/InputMapping.h"
#include "game/rules/ScreenshotName.h"
#include "platform/Window.h"

#include <Ogre.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <ois/OISJoyStick.h>
#include <ois/OISKeyboard.h>

#include <filesystem>

namespace Solvane {

namespace {

const char* const kFadeOverlay = kFadeOverlayName;
const char* const kFadeElement = "action/fade";
const char* const kSystemOverlay = "system";
const char* const kCloseArea = "system/close";
const char* const kShotArea = "control/shot";
const char* const kSpecialArea = "control/special";
const char* const kDebugOverlay = "Core/DebugOverlay";

// Seconds before F or Print are taken again.
constexpr Ogre::Real kStatsToggleLock = 1;
constexpr Ogre::Real kScreenshotLock = 0.5f;

bool touched(const char* area) {
    return findTouchInside(Ogre::OverlayManager::getSingleton().getOverlayElement(area)) != 0;
}

bool fileExists(const std::string& name) {
    std::error_code ec;
    return std::filesystem::exists(name, ec);
}

// The scenes move the camera itself, not a node: Ogre 1.12 marks these camera calls
// deprecated, but they still work, and keeping them in one place keeps the warnings here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void moveDebugCamera(Ogre::Camera* camera, Ogre::Radian pitch, const Ogre::Vector3& move) {
    camera->pitch(pitch);
    camera->moveRelative(move);
}
#pragma GCC diagnostic pop

}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void placeCamera(Ogre::Camera* camera, const Ogre::Vector3& position, const Ogre::Vector3& target,
                 Ogre::Real nearClip) {
    camera->setPosition(position);
    camera->lookAt(target);
    camera->setNearClipDistance(nearClip);
}
#pragma GCC diagnostic pop

Ogre::TextureUnitState* firstTextureUnit(Ogre::OverlayElement* element) {
    const Ogre::MaterialPtr& material = element->getMaterial();
    if (!material || material->getNumTechniques() == 0 ||
        material->getTechnique(0)->getNumPasses() == 0 ||
        material->getTechnique(0)->getPass(0)->getNumTextureUnitStates() == 0)
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                    "Overlay element " + element->getName() + " has no texture unit in material '" +
                        element->getMaterialName() + "'",
                    "firstTextureUnit");
    return material->getTechnique(0)->getPass(0)->getTextureUnitState(0);
}

void setManualAlpha(Ogre::TextureUnitState* unit, Ogre::Real alpha) {
    unit->setAlphaOperation(Ogre::LBX_MODULATE, Ogre::LBS_TEXTURE, Ogre::LBS_MANUAL, 1, alpha);
}

Ogre::Overlay* requireOverlay(const Ogre::String& name, const char* source) {
    Ogre::Overlay* overlay = Ogre::OverlayManager::getSingleton().getByName(name);
    if (!overlay)
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, "Could not find overlay " + name, source);
    return overlay;
}

SVFrameListener::SVFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera)
    : camera(camera), renderWindow(window) {
    const SVInputDevices& devices = SVInputDevices::get();
    inputManager = devices.inputManager();
    keyboard = devices.keyboard();
    joystick = devices.joystick();

    requireOverlay(kFadeOverlay, "SVFrameListener")->hide();
    fadeUnit = firstTextureUnit(Ogre::OverlayManager::getSingleton().getOverlayElement(kFadeElement));
    setManualAlpha(fadeUnit, 0);

    requireOverlay(kSystemOverlay, "SVFrameListener")->show();
    showDebugOverlay(false);

    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    mAverageFps = overlays.getOverlayElement("Core/AverageFps");
    mCurrentFps = overlays.getOverlayElement("Core/CurrFps");
    mBestFps = overlays.getOverlayElement("Core/BestFps");
    mWorstFps = overlays.getOverlayElement("Core/WorstFps");
    mTriangles = overlays.getOverlayElement("Core/NumTris");
    mDebugText = overlays.getOverlayElement("Core/DebugText");
}

SVFrameListener::~SVFrameListener() {}

void SVFrameListener::createScene(Ogre::SceneManager*) {}

// The order of one frame of every scene: window closed, devices captured, flags rewritten,
// debug camera moved, fade curtain, statistics. Scenes run their own rules after this.
bool SVFrameListener::frameEnded(const Ogre::FrameEvent& event) {
    const Ogre::Real dt = rules::frameSeconds(event.timeSinceLastFrame);

    // The engine's render window never reports a close of a window it did not make: the
    // program window does, for the player's close and for a signal to end alike.
    if (Platform::isWindowClosed(SVInputDevices::get().window())) {
        inputState.escape = true;
        SVGameData::getSingleton()->nextListener = nullptr;
        return false;
    }

    if (keyboard)
        keyboard->capture();
    if (joystick)
        joystick->capture();

    if (toggleTimer >= 0)
        toggleTimer -= dt;
    moveScale = rules::debugMoveScale(dt);
    cameraPitch = 0;
    cameraMove = Ogre::Vector3::ZERO;

    if (!processUnbufferedKeyInput(event))
        return false;

    if (camera)
        moveDebugCamera(camera, cameraPitch, cameraMove);

    fadeInRemaining -= dt;
    fadeOutRemaining -= dt;
    const rules::Curtain curtain = rules::curtain(fadeInRemaining, fadeOutRemaining, fadeDuration);
    if (curtain.visible)
        setManualAlpha(fadeUnit, curtain.alpha);
    else
        requireOverlay(kFadeOverlay, "SVFrameListener::frameEnded")->hide();

    updateStats();
    return true;
}

bool SVFrameListener::processUnbufferedKeyInput(const Ogre::FrameEvent&) {
    rules::RawInput raw;
    if (keyboard) {
        raw.keyUp = keyboard->isKeyDown(OIS::KC_UP);
        raw.keyDown = keyboard->isKeyDown(OIS::KC_DOWN);
        raw.keyRight = keyboard->isKeyDown(OIS::KC_RIGHT);
        raw.keyLeft = keyboard->isKeyDown(OIS::KC_LEFT);
        raw.keyZ = keyboard->isKeyDown(OIS::KC_Z);
        raw.keyX = keyboard->isKeyDown(OIS::KC_X);
        raw.keyEscape = keyboard->isKeyDown(OIS::KC_ESCAPE);
        raw.keySpace = keyboard->isKeyDown(OIS::KC_SPACE);
    }
    raw.touchClose = touched(kCloseArea);
    raw.touchShot = touched(kShotArea);
    raw.touchSpecial = touched(kSpecialArea);
    if (joystick) {
        const OIS::JoyStickState& state = joystick->getJoyStickState();
        for (const OIS::Axis& axis : state.mAxes)
            raw.axes.push_back(axis.abs);
        for (bool button : state.mButtons)
            raw.buttons.push_back(button);
    }
    inputState = rules::mapInput(raw);
    // A turn to portrait ends the play for good: the next poll must not take it back.
    if (escapeHeld())
        inputState.escape = true;

    if (keyboard) {
        rules::DebugCameraKeys keys;
        keys.h = keyboard->isKeyDown(OIS::KC_H);
        keys.k = keyboard->isKeyDown(OIS::KC_K);
        keys.u = keyboard->isKeyDown(OIS::KC_U);
        keys.j = keyboard->isKeyDown(OIS::KC_J);
        keys.y = keyboard->isKeyDown(OIS::KC_Y);
        keys.i = keyboard->isKeyDown(OIS::KC_I);
        const rules::DebugCameraMove move = rules::debugCameraMove(keys, moveScale);
        cameraMove.x = move.x;
        cameraMove.z = move.z;
        cameraPitch += Ogre::Degree(move.pitchDegrees);

        if (keyboard->isKeyDown(OIS::KC_F) && toggleTimer <= 0) {
            statsOn = !statsOn;
            showDebugOverlay(statsOn);
            toggleTimer = kStatsToggleLock;
        }
        if (keyboard->isKeyDown(OIS::KC_SYSRQ) && toggleTimer <= 0) {
            screenshotCount = rules::nextScreenshotNumber(screenshotCount, fileExists);
            // A picture that cannot be written is logged; the play goes on.
            if (renderWindow)
                writeScreenshot(*renderWindow, rules::screenshotFileName(screenshotCount));
            toggleTimer = kScreenshotLock;
        }
    }
    return true;
}

void SVFrameListener::fadeIn(Ogre::Real seconds) {
    fadeInRemaining = seconds;
    fadeDuration = seconds;
    requireOverlay(kFadeOverlay, "SVFrameListener::fadeIn")->show();
}

void SVFrameListener::fadeOut(Ogre::Real seconds) {
    fadeOutRemaining = seconds;
    fadeDuration = seconds;
    requireOverlay(kFadeOverlay, "SVFrameListener::fadeOut")->show();
}

void SVFrameListener::showDebugOverlay(bool show) {
    Ogre::Overlay* overlay = Ogre::OverlayManager::getSingleton().getByName(kDebugOverlay);
    if (!overlay)
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, "Could not find overlay Core/DebugOverlay",
                    "showDebugOverlay");
    if (show)
        overlay->show();
    else
        overlay->hide();
}

// The captions cost a string build each every frame, so they are built only while the
// statistics are shown; the frame that shows them builds them before it is drawn. The debug
// lines are taken every frame all the same, so that the list holds one frame's lines.
void SVFrameListener::updateStats() {
    const Ogre::String debugText = SVDebugText::getSingleton().takeDebugText();
    if (!statsOn)
        return;

    using Ogre::StringConverter;
    // Scenes built without a render window (tests) show zeros.
    const Ogre::RenderTarget::FrameStats stats =
        renderWindow ? renderWindow->getStatistics() : Ogre::RenderTarget::FrameStats();
    mAverageFps->setCaption("Average FPS: " + StringConverter::toString(stats.avgFPS));
    mCurrentFps->setCaption("Current FPS: " + StringConverter::toString(stats.lastFPS));
    mBestFps->setCaption("Best FPS: " + StringConverter::toString(stats.bestFPS) + " " +
                         StringConverter::toString(stats.bestFrameTime) + " ms");
    mWorstFps->setCaption("Worst FPS: " + StringConverter::toString(stats.worstFPS) + " " +
                          StringConverter::toString(stats.worstFrameTime) + " ms");
    mTriangles->setCaption("Triangle Count: " + StringConverter::toString(stats.triangleCount));
    mDebugText->setCaption(debugText);
}

}
