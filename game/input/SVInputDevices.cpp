/*
 * Keeps the process's one set of input devices: open builds an OIS input manager on the native
 * window with a keyboard and, when one is present, a joystick; close destroys what that manager
 * made and clears every pointer; useDevices puts in devices made elsewhere.
 */
#include "game/input/SVInputDevices.h"

#include "platform/Window.h"

#include <OgreLogManager.h>
#include <ois/OISInputManager.h>
#include <ois/OISJoyStick.h>
#include <ois/OISKeyboard.h>

#include <string>

namespace Solvane {

SVInputDevices& SVInputDevices::get() {
    static SVInputDevices devices;
    return devices;
}

void SVInputDevices::open(Platform::Window* window) {
    // A second open, or one after useDevices gave a window, changes nothing until close clears
    // mWindow.
    if (!window || mWindow)
        return;
    mWindow = window;
    const Platform::NativeWindowId windowId = Platform::nativeWindowId(window);
    // The window stays set even when nothing is made here: devices are already present, or the
    // window has no native id (0).
    if (mInputManager || mKeyboard || windowId == 0)
        return;
    OIS::ParamList params;
    params.insert(std::make_pair(std::string("WINDOW"), std::to_string(windowId)));
    // Leave keyboard and mouse to the rest of the desktop: no grab, visible pointer.
    params.insert(std::make_pair(std::string("x11_keyboard_grab"), std::string("false")));
    params.insert(std::make_pair(std::string("x11_mouse_grab"), std::string("false")));
    params.insert(std::make_pair(std::string("x11_mouse_hide"), std::string("false")));
    mInputManager = OIS::InputManager::createInputSystem(params);
    mKeyboard = static_cast<OIS::Keyboard*>(mInputManager->createInputObject(OIS::OISKeyboard, false));
    // Both devices are made unbuffered; without a joystick only the keyboard exists.
    if (mInputManager->getNumberOfDevices(OIS::OISJoyStick) > 0)
        mJoystick = static_cast<OIS::JoyStick*>(mInputManager->createInputObject(OIS::OISJoyStick, false));
    Ogre::LogManager::getSingleton().logMessage(
        "Input: keyboard" + std::string(mJoystick ? " and joystick" : ", no joystick") +
        " on window " + std::to_string(windowId));
}

void SVInputDevices::close() {
    if (mInputManager) {
        if (mKeyboard)
            mInputManager->destroyInputObject(mKeyboard);
        if (mJoystick)
            mInputManager->destroyInputObject(mJoystick);
        OIS::InputManager::destroyInputSystem(mInputManager);
    }
    mInputManager = nullptr;
    mKeyboard = nullptr;
    mJoystick = nullptr;
    mWindow = nullptr;
}

void SVInputDevices::useDevices(OIS::Keyboard* keyboard, OIS::JoyStick* joystick, Platform::Window* window) {
    // Devices this class's manager made are destroyed first; those given here have no manager, so
    // a later close only forgets them.
    if (mInputManager)
        close();
    mKeyboard = keyboard;
    mJoystick = joystick;
    mWindow = window;
}

}
