#pragma once

#include "platform/DisplayMode.h"
#include "platform/MessageBox.h"
#include "platform/Touch.h"
#include "platform/Window.h"

#include <string>
#include <vector>

// Controls of the fake window backend: tests set the display, inject messages and touches,
// and read back what the program asked of the system.
namespace Platform {
namespace Fake {

struct CreatedWindow {
    Window* window;
    std::string className;
    std::string caption;
    int x, y;
    unsigned width, height;
    bool touchRegistered;
    unsigned touchFlags;
};

struct StartedTimer {
    Window* window;
    unsigned id;
    unsigned milliseconds;
};

struct ShownMessageBox {
    std::string caption;
    std::string text;
    MessageBoxIcon icon;
    bool systemModal;
};

// Forgets every class, window, timer, message, touch and record; display 1024 × 768.
void reset();

void setDisplayMode(const DisplayMode& mode);
// false: currentDisplayMode fails and leaves its argument alone.
void setDisplayModeReadable(bool readable);
const std::vector<DisplayMode>& appliedDisplayModes();

void setDigitizerFlags(int flags);

// Non-empty: the window system cannot be reached, and windowSystemAvailable says this.
void setWindowSystemProblem(const std::string& problem);

// Where the window's client area starts on the screen (for screenToClient).
void setClientOrigin(Window* window, long x, long y);

// Puts a message at the end of the queue.
void post(const Message& message);
// Queues a Touch message carrying these records and returns its handle.
TouchInputHandle postTouch(Window* window, const std::vector<TouchInput>& records);
// false: getTouchInputInfo fails for every handle.
void setTouchInfoReadable(bool readable);
bool isTouchHandleOpen(TouchInputHandle handle);

// Whether hideWindow took the window off the screen.
bool isWindowHidden(const Window* window);

const std::vector<CreatedWindow>& createdWindows();
const std::vector<std::string>& registeredClasses();
const std::vector<StartedTimer>& startedTimers();
const std::vector<ShownMessageBox>& messageBoxes();

}
}
