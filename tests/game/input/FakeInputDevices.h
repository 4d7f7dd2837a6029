/*
 * Test doubles for the OIS keyboard and joystick, neither of which reads a real device. The
 * keyboard reports as held exactly the keys a test pressed and counts capture calls. The joystick
 * exposes its state so a test sets axes and buttons directly. Buffered mode, initialisation and
 * interface queries do nothing in both.
 */
#pragma once

#include <ois/OISJoyStick.h>
#include <ois/OISKeyboard.h>

#include <set>
#include <string>

namespace TestSupport {

// A keyboard whose keys the test holds down and lets go.
class FakeKeyboard : public OIS::Keyboard {
public:
    FakeKeyboard() : OIS::Keyboard("fake", false, 0, nullptr) {}
    bool isKeyDown(OIS::KeyCode key) const override { return mDown.count(key) > 0; }
    // Every key gets the same name, returned by reference to a member so it stays valid after the
    // call.
    const std::string& getAsString(OIS::KeyCode) override { return mName; }
    // Fills all 256 entries, 1 for a pressed key and 0 otherwise, from the same set isKeyDown
    // reads.
    void copyKeyStates(char keys[256]) const override {
        for (int i = 0; i < 256; ++i)
            keys[i] = isKeyDown(OIS::KeyCode(i)) ? 1 : 0;
    }
    void setBuffered(bool) override {}
    // capture only counts calls, so a test can check how often input was polled.
    void capture() override { ++captures; }
    OIS::Interface* queryInterface(OIS::Interface::IType) override { return nullptr; }
    void _initialize() override {}

    void press(OIS::KeyCode key) { mDown.insert(key); }
    void release(OIS::KeyCode key) { mDown.erase(key); }
    void releaseAll() { mDown.clear(); }
    int captures = 0;

private:
    std::set<OIS::KeyCode> mDown;
    std::string mName = "key";
};

// A joystick with as many axes and buttons as the test gives it.
class FakeJoyStick : public OIS::JoyStick {
public:
    FakeJoyStick(int axes, int buttons) : OIS::JoyStick("fake", false, 0, nullptr) {
        // New axes are value-initialised by resize, and buttons start released.
        mState.mAxes.resize(axes);
        mState.mButtons.resize(buttons, false);
    }
    void setBuffered(bool) override {}
    void capture() override {}
    OIS::Interface* queryInterface(OIS::Interface::IType) override { return nullptr; }
    void _initialize() override {}

    // Returns the live state by reference, so a test writes the axes and buttons that the code
    // under test then reads.
    OIS::JoyStickState& state() { return mState; }
};

}
