/*
 * Carries out the platform's window, message, touch, display and message-box calls against one
 * shared State, which tests steer through the Fake setters and read back through its lists.
 * Windows are owned by State::windows, and each keeps the position of its CreatedWindow entry so
 * that registerTouchWindow and nativeWindowId can find it. Messages pass through a first-in,
 * first-out deque: post and postTouch append, peekMessage and getMessage take from the front, and
 * dispatchMessage hands each one to its window's procedure. reset replaces the whole State, which
 * destroys every window it owned.
 */
#include "platform/fake/FakeWindow.h"

#include <deque>
#include <iostream>
#include <map>
#include <memory>

namespace Platform {

// The fake's own window: the procedure comes from its class, Close and hideWindow set the flags,
// and the origin is what screenToClient subtracts.
class Window {
public:
    WindowProcedure procedure = nullptr;
    bool closed = false;
    bool hidden = false;
    long originX = 0;
    long originY = 0;
    // Position of this window's entry in State::created, which only grows until reset, so the
    // index stays valid.
    std::size_t index = 0;
};

namespace {

struct State {
    DisplayMode display{1024, 768, DisplayOrientation::Default};
    bool displayReadable = true;
    std::vector<DisplayMode> applied;
    int digitizer = 0;
    std::map<std::string, WindowProcedure> classes;
    std::vector<std::string> classNames;
    std::vector<std::unique_ptr<Window>> windows;
    std::vector<Fake::CreatedWindow> created;
    std::vector<Fake::StartedTimer> timers;
    std::vector<Fake::ShownMessageBox> boxes;
    std::deque<Message> queue;
    std::map<TouchInputHandle, std::vector<TouchInput>> touches;
    // Starts at 1 and only counts up until reset, so no handle is 0 or given out twice.
    TouchInputHandle nextHandle = 1;
    bool touchReadable = true;
    std::string windowSystemProblem;
};

// A function-local static: every call in the process sees the same State, built on first use.
State& state() {
    static State s;
    return s;
}

}

namespace Fake {

// Assigning a fresh State also restarts touch handles at 1 and puts the display back to 1024 ×
// 768.
void reset() { state() = State(); }
void setDisplayMode(const DisplayMode& mode) { state().display = mode; }
void setDisplayModeReadable(bool readable) { state().displayReadable = readable; }
const std::vector<DisplayMode>& appliedDisplayModes() { return state().applied; }
void setDigitizerFlags(int flags) { state().digitizer = flags; }
void setWindowSystemProblem(const std::string& problem) { state().windowSystemProblem = problem; }

void setClientOrigin(Window* window, long x, long y) {
    window->originX = x;
    window->originY = y;
}

void post(const Message& message) { state().queue.push_back(message); }

// The records are stored under the new handle and stay readable until closeTouchInputHandle, which
// defaultWindowProcedure calls for Touch messages; two records give a message with touchCount 2.
TouchInputHandle postTouch(Window* window, const std::vector<TouchInput>& records) {
    State& s = state();
    const TouchInputHandle handle = s.nextHandle++;
    s.touches[handle] = records;
    Message m;
    m.window = window;
    m.kind = MessageKind::Touch;
    m.touchCount = static_cast<unsigned>(records.size());
    m.touchHandle = handle;
    s.queue.push_back(m);
    return handle;
}

bool isWindowHidden(const Window* window) { return window && window->hidden; }
void setTouchInfoReadable(bool readable) { state().touchReadable = readable; }
bool isTouchHandleOpen(TouchInputHandle handle) { return state().touches.count(handle) != 0; }
const std::vector<CreatedWindow>& createdWindows() { return state().created; }
const std::vector<std::string>& registeredClasses() { return state().classNames; }
const std::vector<StartedTimer>& startedTimers() { return state().timers; }
const std::vector<ShownMessageBox>& messageBoxes() { return state().boxes; }

}

// A null procedure, an empty name or a name already taken is refused, so the first registration of
// a name wins; classNames keeps the order of success.
bool registerWindowClass(const std::string& className, WindowProcedure procedure) {
    State& s = state();
    if (!procedure || className.empty() || s.classes.count(className))
        return false;
    s.classes[className] = procedure;
    s.classNames.push_back(className);
    return true;
}

// On success the problem argument is left as it was.
bool windowSystemAvailable(std::string& problem) {
    if (state().windowSystemProblem.empty())
        return true;
    problem = state().windowSystemProblem;
    return false;
}

// An unknown class gives nullptr and records nothing; the window starts with touch unregistered
// and flags 0.
Window* createWindow(const std::string& className, const std::string& caption, int x, int y,
                     unsigned width, unsigned height) {
    State& s = state();
    auto cls = s.classes.find(className);
    if (cls == s.classes.end())
        return nullptr;
    auto window = std::make_unique<Window>();
    window->procedure = cls->second;
    window->index = s.created.size();
    s.created.push_back({window.get(), className, caption, x, y, width, height, false, 0});
    s.windows.push_back(std::move(window));
    return s.windows.back().get();
}

// The first window created gets 1, the second 2; a null window gives 0.
NativeWindowId nativeWindowId(const Window* window) {
    return window ? static_cast<NativeWindowId>(window->index + 1) : 0;
}

// A nonzero closingSignal makes every window read as closed; a null window never does.
bool isWindowClosed(const Window* window) {
    return window && (window->closed || closingSignal() != 0);
}

void hideWindow(Window* window) {
    if (window)
        window->hidden = true;
}

// Only recorded: the fake never posts a timer message on its own.
bool setTimer(Window* window, unsigned timerId, unsigned milliseconds) {
    if (!window)
        return false;
    state().timers.push_back({window, timerId, milliseconds});
    return true;
}

// On an empty queue the message argument is left untouched.
bool peekMessage(Message& message) {
    State& s = state();
    if (s.queue.empty())
        return false;
    message = s.queue.front();
    s.queue.pop_front();
    return true;
}

// Nothing arrives on its own in the fake: an empty queue would wait for ever.
bool getMessage(Message& message) { return peekMessage(message); }

// A message with no window, or a window without a procedure, returns 0 without any call.
long dispatchMessage(const Message& message) {
    if (!message.window || !message.window->procedure)
        return 0;
    return message.window->procedure(message);
}

// Close marks the window closed and Touch frees the handle, so isTouchHandleOpen turns false once
// the message has been handled; every kind returns 0.
long defaultWindowProcedure(const Message& message) {
    if (message.kind == MessageKind::Close && message.window)
        message.window->closed = true;
    if (message.kind == MessageKind::Touch)
        closeTouchInputHandle(message.touchHandle);
    return 0;
}

bool currentDisplayMode(DisplayMode& mode) {
    if (!state().displayReadable)
        return false;
    mode = state().display;
    return true;
}

// Always succeeds: each mode is appended to the applied list in order and becomes the current one.
bool changeDisplayMode(const DisplayMode& mode) {
    state().applied.push_back(mode);
    state().display = mode;
    return true;
}

int digitizerFlags() { return state().digitizer; }

bool registerTouchWindow(Window* window, unsigned flags) {
    if (!window)
        return false;
    Fake::CreatedWindow& c = state().created.at(window->index);
    c.touchRegistered = true;
    c.touchFlags = flags;
    return true;
}

// Fails when touch info is unreadable, the handle is unknown or closed, the count is too big or
// records is null; with 3 records stored, count 2 copies the first two and count 4 fails.
bool getTouchInputInfo(TouchInputHandle handle, unsigned count, TouchInput* records) {
    State& s = state();
    auto it = s.touches.find(handle);
    if (!s.touchReadable || it == s.touches.end() || count > it->second.size() || !records)
        return false;
    for (unsigned i = 0; i < count; ++i)
        records[i] = it->second[i];
    return true;
}

void closeTouchInputHandle(TouchInputHandle handle) { state().touches.erase(handle); }

// With origin (100, 50), the screen point (130, 70) gives (30, 20); a null window returns the
// point as it came.
Point screenToClient(const Window* window, Point screen) {
    if (!window)
        return screen;
    return {screen.x - window->originX, screen.y - window->originY};
}

// Echoes the box to stderr as "caption: text", or the text alone when the caption is empty, then
// records it like showMessageWindow.
void showMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon,
                    bool systemModal) {
    std::cerr << (caption.empty() ? "" : caption + ": ") << text << std::endl;
    showMessageWindow(caption, text, icon, systemModal);
}

void showMessageWindow(const std::string& caption, const std::string& text, MessageBoxIcon icon,
                       bool systemModal) {
    state().boxes.push_back({caption, text, icon, systemModal});
}

}
