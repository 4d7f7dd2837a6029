#pragma once

namespace OIS {
class InputManager;
class Keyboard;
class JoyStick;
}

namespace Platform {
class Window;
}

namespace Solvane {

// The keyboard and the first joystick, made once for the whole process and lent to every
// scene listener. The X11 keyboard learns key state only from events, so a keyboard made
// for each scene would never see a key that is held across the scene change.
class SVInputDevices {
public:
    static SVInputDevices& get();

    // Makes the input system on the program window the first time it is called with a
    // window (unless devices are lent); later calls (and null) change nothing.
    void open(Platform::Window* window);
    // Destroys the devices and the input system; call while the window still exists.
    void close();

    // Lends devices that were made elsewhere (tests), read through `window`; they stay owned
    // by the caller.
    void useDevices(OIS::Keyboard* keyboard, OIS::JoyStick* joystick, Platform::Window* window = nullptr);

    OIS::InputManager* inputManager() const { return mInputManager; }
    OIS::Keyboard* keyboard() const { return mKeyboard; }
    OIS::JoyStick* joystick() const { return mJoystick; }
    // The window the devices read, the program window: once it is closed the scenes end.
    // Null before open.
    Platform::Window* window() const { return mWindow; }

private:
    SVInputDevices() = default;
    Platform::Window* mWindow = nullptr;
    OIS::InputManager* mInputManager = nullptr;
    OIS::Keyboard* mKeyboard = nullptr;
    OIS::JoyStick* mJoystick = nullptr;
};

}
