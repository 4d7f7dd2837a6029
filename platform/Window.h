#pragma once

#include <cstdint>
#include <string>

// The program window and its message pump: what the game's entry and window procedure need
// of the windowing system. Messages are taken from the queue with peekMessage/getMessage and
// handed to the procedure of the window's class with dispatchMessage, on the one thread that
// made the window.
namespace Platform {

class Window;

// The native id of a window as the engine and the input library take it: the X window id.
using NativeWindowId = unsigned long;

using TouchInputHandle = std::uint64_t;

enum class MessageKind {
    Size,          // width/height: the new client size (0 × 0 when minimised)
    DisplayChange, // width/height: the new screen resolution
    Touch,         // touchCount records behind touchHandle (Touch.h)
    Close,         // the user asked to close the window
    Timer,         // timerId has elapsed
    Other          // anything else the window receives (exposure, focus, input)
};

struct Message {
    Window* window = nullptr;
    MessageKind kind = MessageKind::Other;
    unsigned width = 0;
    unsigned height = 0;
    unsigned touchCount = 0;
    TouchInputHandle touchHandle = 0;
    unsigned timerId = 0;
};

using WindowProcedure = long (*)(const Message& message);

// True when the window system can be reached. Otherwise `problem` says why, naming the
// display that was tried.
bool windowSystemAvailable(std::string& problem);

// Registers a window class by name. False when the name is taken or the procedure is null.
bool registerWindowClass(const std::string& className, WindowProcedure procedure);

// Creates a visible, titled window of a registered class (no system menu, no minimise or
// maximise box). Null when the class is unknown or there is no display.
Window* createWindow(const std::string& className, const std::string& caption,
                     int x, int y, unsigned width, unsigned height);

NativeWindowId nativeWindowId(const Window* window);

// True once a Close message for the window has gone through defaultWindowProcedure, or once
// a signal has closed the windows (closeWindowsOnSignals): the window is then gone as far as
// the program is concerned. False for null.
bool isWindowClosed(const Window* window);

// SIGTERM, SIGINT and SIGHUP (a desktop that logs out, Ctrl+C in the terminal, a closed
// terminal) close the program's windows as the user's close does: from the first one on,
// isWindowClosed answers true for every window and a message box ends as its OK does. A
// second one ends the process at once, as the signal would have without us.
void closeWindowsOnSignals();
// The signal that closed the windows; 0 while none has come.
int closingSignal();
// For tests: forgets the signal that came and puts the system's handlers back.
void forgetClosingSignal();

// Takes the window off the screen without destroying it: for work the program still does
// after its last frame, which must not leave a frozen picture standing. Null does nothing.
void hideWindow(Window* window);

// Starts (or restarts) a repeating timer. At most one Timer message per timer is pending.
bool setTimer(Window* window, unsigned timerId, unsigned milliseconds);

// Takes the next message without waiting; false when there is none.
bool peekMessage(Message& message);
// Takes the next message, waiting for one; false when no window exists to wait on.
bool getMessage(Message& message);
// Runs the procedure of the message's window class and returns its result.
long dispatchMessage(const Message& message);
// What a window does with a message its procedure does not handle.
long defaultWindowProcedure(const Message& message);

}
