#pragma once

namespace OIS {
class InputManager;
class Keyboard;
class JoyStick;
}

namespace Solvane {

// The keyboard and the first joystick, made once for the whole process and lent to every
// scene listener. The X11 keyboard learns key state only from events, so a keyboard made
// for each scene would never see a key that is held across the scene change.
class SVInputDevices {
public:
    static SVInputDevices& get();

    // Makes the input system on the X window `windowId` the first time it is called with a
    // window; later calls (and a window id of 0) change nothing.
    void open(unsigned long windowId);
    // Destroys the devices and the input system; call while the window still exists.
    void close();

    // Lends devices that were made elsewhere (tests); they stay owned by the caller.
    void useDevices(OIS::Keyboard* keyboard, OIS::JoyStick* joystick);

    OIS::InputManager* inputManager() const { return mInputManager; }
    OIS::Keyboard* keyboard() const { return mKeyboard; }
    OIS::JoyStick* joystick() const { return mJoystick; }

private:
    SVInputDevices() = default;
    OIS::InputManager* mInputManager = nullptr;
    OIS::Keyboard* mKeyboard = nullptr;
    OIS::JoyStick* mJoystick = nullptr;
};

}
