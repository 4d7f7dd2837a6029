/*
 * Runs the platform's windows on X11 as a message loop. Windows are created with a visual GLX can
 * draw on, X events are turned into Message values on a shared queue, and timers are checked
 * alongside them. One function-local State holds the display connection, the registered window
 * classes, the owned windows, the timers, the message queue and the touch records that Touch
 * messages refer to by handle. peekMessage empties the queue first, then pending X events one at a
 * time through translate, then due timers, and getMessage blocks on the connection between those
 * passes. registerWindowClass must come before createWindow for the same class name.
 */
#include "platform/Window.h"
#include "platform/Touch.h"
#include "platform/x11/X11Display.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xrandr.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace Platform {

// Per-window record owned by State::windows; its X id is how findWindow leads incoming events back
// to it.
class Window {
public:
    ::Window id = 0;
    WindowProcedure procedure = nullptr;
    // Last client size seen at creation or in a ConfigureNotify; each ConfigureNotify is compared
    // against it, so only a real change of size queues a Size message.
    unsigned width = 0;
    unsigned height = 0;
    // True between MapNotify and UnmapNotify; while false, Size messages from ConfigureNotify are
    // held back.
    bool mapped = false;
    // Set on the first map, so the first MapNotify queues no Size, but every later one restores
    // the real size after the 0 × 0 sent on unmap.
    bool everMapped = false;
    // Set only by defaultWindowProcedure on a Close message, and read by isWindowClosed.
    bool closed = false;
    // Touch events are turned into messages only for a window on which registerTouchWindow
    // succeeded.
    bool touchRegistered = false;
    // Set by a Button1 press and cleared by releasePointerTouch, so each pointer down is followed
    // by at most one pointer up.
    bool pointerDown = false;
};

namespace {

using Clock = std::chrono::steady_clock;

// A repeating timer. Each time takeTimer fires it, due moves to now + interval, so a timer that
// fell behind fires once rather than catching up on missed ticks.
struct Timer {
    Window* window;
    unsigned id;
    Clock::duration interval;
    Clock::time_point due;
};

struct State {
    Display* display = nullptr;
    bool opened = false;
    // WM_DELETE_WINDOW atom, compared with the first data word of a ClientMessage to recognise a
    // close request.
    Atom deleteWindow = 0;
    Atom protocols = 0;
    // -1 when the XInput extension is missing; the touch functions test it before calling XInput,
    // and no generic event's extension matches -1.
    int xiOpcode = -1;
    // First event number of RandR, or -1 when the extension is missing.
    int randrEventBase = -1;
    std::map<std::string, WindowProcedure> classes;
    std::vector<std::unique_ptr<Window>> windows;
    std::vector<Timer> timers;
    std::deque<Message> queue;
    // Touch records keyed by the handle a Touch message carries; an entry stays until
    // closeTouchInputHandle erases it.
    std::map<TouchInputHandle, std::vector<TouchInput>> touches;
    // Handles start at 1 and grow by one for each queued touch.
    TouchInputHandle nextTouchHandle = 1;
};

State& state() {
    static State s;
    return s;
}

// Linear search over the owned windows; returns null for any id not created here, such as the root
// window.
Window* findWindow(::Window id) {
    for (auto& w : state().windows)
        if (w->id == id)
            return w.get();
    return nullptr;
}

Message messageFor(Window* window, MessageKind kind) {
    Message m;
    m.window = window;
    m.kind = kind;
    return m;
}

void queueSize(Window* window, unsigned width, unsigned height) {
    Message m = messageFor(window, MessageKind::Size);
    m.width = width;
    m.height = height;
    state().queue.push_back(m);
}

// Each touch gets a record of its own holding exactly one TouchInput, so touchCount is always 1.
// The record stays in touches until the receiver closes its handle.
void queueTouch(Window* window, const TouchInput& input) {
    State& s = state();
    TouchInputHandle handle = s.nextTouchHandle++;
    s.touches[handle] = {input};
    Message m = messageFor(window, MessageKind::Touch);
    m.touchCount = 1;
    m.touchHandle = handle;
    s.queue.push_back(m);
}

void translateTouch(XGenericEventCookie* cookie) {
    if (cookie->evtype != XI_TouchBegin && cookie->evtype != XI_TouchUpdate &&
        cookie->evtype != XI_TouchEnd)
        return;
    // For these three event types the cookie data is an XIDeviceEvent, valid until translate calls
    // XFreeEventData.
    const XIDeviceEvent* ev = static_cast<const XIDeviceEvent*>(cookie->data);
    Window* window = findWindow(ev->event);
    if (!window || !window->touchRegistered)
        return;
    TouchInput input;
    // Coordinates are rounded hundredths of a root-window pixel: a root_x of 12.347 becomes 1235.
    input.x = std::lround(ev->root_x * 100.0);
    input.y = std::lround(ev->root_y * 100.0);
    // detail is the touch id the server keeps for the whole sequence from begin to end.
    input.id = static_cast<std::uint32_t>(ev->detail);
    input.flags = cookie->evtype == XI_TouchBegin    ? kTouchDown
                  : cookie->evtype == XI_TouchUpdate ? kTouchMove
                                                     : kTouchUp;
    queueTouch(window, input);
}

// The primary pointer button held in the window is one more touch (kPointerTouchId), so that
// a mouse works the on-screen areas. A touch screen does not press it a second time: on a
// window registered for touch the server delivers a touch as touch events and emulates no
// pointer events there, and without that registration its emulated button 1 is the one touch
// point there is.
void queuePointerTouch(Window* window, int rootX, int rootY, unsigned flags) {
    TouchInput input;
    // Uses the same hundredths scale as translateTouch; widening to long first keeps the product
    // from overflowing int.
    input.x = static_cast<long>(rootX) * 100;
    input.y = static_cast<long>(rootY) * 100;
    input.id = kPointerTouchId;
    input.flags = flags;
    queueTouch(window, input);
}

// Ends the pointer touch only while it is down, so the several paths that call this (release,
// unmap, grab leave, focus loss) send at most one up. Callers that have no pointer position pass
// 0, 0.
void releasePointerTouch(Window* window, int rootX, int rootY) {
    if (!window->pointerDown)
        return;
    window->pointerDown = false;
    queuePointerTouch(window, rootX, rootY, kTouchUp);
}

// Turns one X event into the messages of our windows (none for events we do not follow).
void translate(XEvent& ev) {
    State& s = state();
    if (ev.type == GenericEvent) {
        // XInput events arrive as generic events whose data must be fetched and then freed;
        // generic events of other extensions are dropped without a message.
        if (ev.xcookie.extension == s.xiOpcode && XGetEventData(s.display, &ev.xcookie)) {
            translateTouch(&ev.xcookie);
            XFreeEventData(s.display, &ev.xcookie);
        }
        return;
    }
    // A screen change goes to every window with the new size of the default screen.
    // XRRUpdateConfiguration refreshes Xlib's cached screen size, so DisplayWidth and
    // DisplayHeight return the new values.
    if (s.randrEventBase >= 0 && ev.type == s.randrEventBase + RRScreenChangeNotify) {
        XRRUpdateConfiguration(&ev);
        const int screen = DefaultScreen(s.display);
        for (auto& w : s.windows) {
            Message m = messageFor(w.get(), MessageKind::DisplayChange);
            m.width = static_cast<unsigned>(DisplayWidth(s.display, screen));
            m.height = static_cast<unsigned>(DisplayHeight(s.display, screen));
            s.queue.push_back(m);
        }
        return;
    }
    // Events for windows not created here produce no message.
    Window* window = findWindow(ev.xany.window);
    if (!window)
        return;
    switch (ev.type) {
    case ConfigureNotify: {
        // Only a change of size counts: a move reports the same size and queues nothing. While
        // unmapped, the new size is stored and sent by the next MapNotify.
        const unsigned w = static_cast<unsigned>(ev.xconfigure.width);
        const unsigned h = static_cast<unsigned>(ev.xconfigure.height);
        if (w != window->width || h != window->height) {
            window->width = w;
            window->height = h;
            if (window->mapped)
                queueSize(window, w, h);
        }
        return;
    }
    case UnmapNotify:
        // The window loses the pointer's grab, and the button's release goes elsewhere.
        releasePointerTouch(window, 0, 0);
        // A minimised window reports a client size of 0 × 0, as the game expects.
        if (window->mapped) {
            window->mapped = false;
            queueSize(window, 0, 0);
        }
        return;
    case MapNotify:
        // The first map only records that the window is mapped; a later one sends the stored size
        // again after the 0 × 0 sent on unmap.
        window->mapped = true;
        if (window->everMapped)
            queueSize(window, window->width, window->height);
        window->everMapped = true;
        return;
    case ButtonPress:
        // Only the primary button becomes a touch; other buttons fall through to an Other message.
        if (ev.xbutton.button == Button1) {
            window->pointerDown = true;
            queuePointerTouch(window, ev.xbutton.x_root, ev.xbutton.y_root, kTouchDown);
            return;
        }
        break;
    case MotionNotify:
        // Motion is selected only while button 1 is held (Button1MotionMask); motion with no
        // pointer touch down falls through to Other.
        if (window->pointerDown) {
            queuePointerTouch(window, ev.xmotion.x_root, ev.xmotion.y_root, kTouchMove);
            return;
        }
        break;
    case ButtonRelease:
        if (ev.xbutton.button == Button1 && window->pointerDown) {
            releasePointerTouch(window, ev.xbutton.x_root, ev.xbutton.y_root);
            return;
        }
        break;
    // While the button is held its implicit grab keeps the pointer's events coming to us, so
    // a plain leave goes on following the pointer. A grab of another client takes the release
    // away, and a window without the focus is not the one the user works: the press ends.
    case LeaveNotify:
        if (ev.xcrossing.mode == NotifyGrab)
            releasePointerTouch(window, ev.xcrossing.x_root, ev.xcrossing.y_root);
        break;
    case FocusOut:
        // Focus moving into a window inside ours stays with us.
        if (ev.xfocus.detail != NotifyInferior)
            releasePointerTouch(window, 0, 0);
        break;
    case ClientMessage:
        // Close request sent by the window manager under WM_PROTOCOLS; any other client message
        // becomes Other.
        if (static_cast<Atom>(ev.xclient.data.l[0]) == s.deleteWindow) {
            s.queue.push_back(messageFor(window, MessageKind::Close));
            return;
        }
        break;
    default:
        break;
    }
    // Events that fall out of the switch, the leave and focus cases included, still queue one
    // Other message each.
    s.queue.push_back(messageFor(window, MessageKind::Other));
}

// Queue is first in, first out.
bool takeQueued(Message& message) {
    State& s = state();
    if (s.queue.empty())
        return false;
    message = s.queue.front();
    s.queue.pop_front();
    return true;
}

// Returns at most one timer per call, the first due one in the order timers were created.
bool takeTimer(Message& message) {
    const Clock::time_point now = Clock::now();
    for (Timer& t : state().timers) {
        if (t.due <= now) {
            t.due = now + t.interval;
            message = messageFor(t.window, MessageKind::Timer);
            message.timerId = t.id;
            return true;
        }
    }
    return false;
}

void setProperty(Display* d, ::Window id, const char* name, const std::string& value) {
    // The length comes from size(), so no terminating zero is stored with the title.
    XChangeProperty(d, id, XInternAtom(d, name, False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(value.data()),
                    static_cast<int>(value.size()));
}

// A title bar and a border, movable and closable, but not resizable and without the
// minimise and maximise boxes.
void setDecorations(Display* d, ::Window id, unsigned width, unsigned height) {
    // Layout of _MOTIF_WM_HINTS. Client-side format 32 means elements of type long, which is why
    // the fields are long-sized and the element count is 5.
    struct MotifHints {
        unsigned long flags, functions, decorations;
        long inputMode;
        unsigned long status;
    };
    const unsigned long kFunctions = 1UL << 0, kDecorations = 1UL << 1;
    const unsigned long kFuncMove = 1UL << 2, kFuncClose = 1UL << 5;
    const unsigned long kDecorBorder = 1UL << 1, kDecorTitle = 1UL << 3;
    MotifHints hints{kFunctions | kDecorations, kFuncMove | kFuncClose, kDecorBorder | kDecorTitle,
                     0, 0};
    Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    XChangeProperty(d, id, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&hints), 5);

    // Equal minimum and maximum sizes keep the window manager from resizing the window.
    XSizeHints* size = XAllocSizeHints();
    size->flags = PPosition | PMinSize | PMaxSize;
    size->x = 0;
    size->y = 0;
    size->min_width = size->max_width = static_cast<int>(width);
    size->min_height = size->max_height = static_cast<int>(height);
    XSetWMNormalHints(d, id, size);
    XFree(size);
}

// Waits up to two seconds for the first MapNotify, sleeping on the connection in 10 ms slices. On
// a timeout the window stays marked unmapped until translate sees a later MapNotify.
void waitUntilMapped(Display* d, Window* window) {
    const Clock::time_point until = Clock::now() + std::chrono::seconds(2);
    XEvent ev;
    while (Clock::now() < until) {
        if (XCheckTypedWindowEvent(d, window->id, MapNotify, &ev)) {
            window->mapped = true;
            window->everMapped = true;
            return;
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 10);
    }
}

}

namespace X11 {

// Connects once. opened is set before the attempt, so a failed open is not retried and every later
// call returns null.
Display* display() {
    State& s = state();
    if (!s.opened) {
        s.opened = true;
        s.display = XOpenDisplay(nullptr);
        if (s.display) {
            s.deleteWindow = XInternAtom(s.display, "WM_DELETE_WINDOW", False);
            s.protocols = XInternAtom(s.display, "WM_PROTOCOLS", False);
            int event = 0, error = 0;
            // XInput's major opcode is what translate compares against to recognise XInput generic
            // events.
            if (!XQueryExtension(s.display, "XInputExtension", &s.xiOpcode, &event, &error))
                s.xiOpcode = -1;
            if (!XRRQueryExtension(s.display, &s.randrEventBase, &error))
                s.randrEventBase = -1;
        }
    }
    return s.display;
}

}

// problem is written only on failure and names the DISPLAY value that was tried.
bool windowSystemAvailable(std::string& problem) {
    if (X11::display())
        return true;
    const char* name = std::getenv("DISPLAY");
    problem = name ? "cannot open the X display \"" + std::string(name) + "\""
                   : "cannot open the X display: DISPLAY is not set";
    return false;
}

bool registerWindowClass(const std::string& className, WindowProcedure procedure) {
    State& s = state();
    // Rejects a null procedure, an empty name and a name already registered, so the first
    // registration of a name wins.
    if (!procedure || className.empty() || s.classes.count(className))
        return false;
    s.classes[className] = procedure;
    return true;
}

Window* createWindow(const std::string& className, const std::string& caption, int x, int y,
                     unsigned width, unsigned height) {
    State& s = state();
    auto cls = s.classes.find(className);
    Display* d = X11::display();
    if (cls == s.classes.end() || !d)
        return nullptr;
    const int screen = DefaultScreen(d);
    const ::Window root = RootWindow(d, screen);

    // The engine renders into this window, so it needs a visual GLX can draw on.
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 24, None};
    XVisualInfo* visual = glXChooseVisual(d, screen, attributes);
    if (!visual)
        return nullptr;

    XSetWindowAttributes wa{};
    wa.colormap = XCreateColormap(d, root, visual->visual, AllocNone);
    wa.background_pixel = visual->depth >= 24 ? 0xFFFFFFUL : WhitePixel(d, screen);
    wa.border_pixel = 0;
    // These are the events translate acts on; Expose and the rest reach the procedure as Other.
    // Button1MotionMask reports motion only while button 1 is held.
    wa.event_mask = StructureNotifyMask | ExposureMask | FocusChangeMask | ButtonPressMask |
                    ButtonReleaseMask | Button1MotionMask | LeaveWindowMask;
    const ::Window id =
        XCreateWindow(d, root, x, y, width, height, 0, visual->depth, InputOutput, visual->visual,
                      CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &wa);
    XFree(visual);
    if (!id)
        return nullptr;

    auto window = std::make_unique<Window>();
    window->id = id;
    window->procedure = cls->second;
    window->width = width;
    window->height = height;

    XStoreName(d, id, caption.c_str());
    setProperty(d, id, "_NET_WM_NAME", caption);
    // XClassHint takes non-const char pointers, so writable copies of the strings are used.
    XClassHint classHint;
    std::string resName = "solvane";
    classHint.res_name = &resName[0];
    std::string resClass = className;
    classHint.res_class = &resClass[0];
    XSetClassHint(d, id, &classHint);
    // Only WM_DELETE_WINDOW is announced, so on close the window manager sends a ClientMessage
    // instead of cutting the connection.
    XSetWMProtocols(d, id, &s.deleteWindow, 1);
    setDecorations(d, id, width, height);
    if (s.randrEventBase >= 0)
        XRRSelectInput(d, id, RRScreenChangeNotifyMask);

    // Mapped and waited for before the focus is set, because XSetInputFocus on a window that is
    // not viewable fails with BadMatch.
    XMapWindow(d, id);
    XFlush(d);
    waitUntilMapped(d, window.get());
    // The input library reads the keyboard through this window's focus.
    XSetInputFocus(d, id, RevertToParent, CurrentTime);
    XSync(d, False);

    // Only from here on can translate find the window; events that arrived during setup are
    // dropped as not ours.
    s.windows.push_back(std::move(window));
    return s.windows.back().get();
}

NativeWindowId nativeWindowId(const Window* window) {
    return window ? static_cast<NativeWindowId>(window->id) : 0;
}

bool isWindowClosed(const Window* window) {
    // A nonzero closingSignal() makes every window report closed, whatever its own flag says.
    return window && (window->closed || closingSignal() != 0);
}

void hideWindow(Window* window) {
    Display* d = state().display;
    if (!window || !d)
        return;
    // Withdrawn rather than only unmapped, so that a window manager lets go of its frame too.
    XWithdrawWindow(d, window->id, DefaultScreen(d));
    XSync(d, False);
}

// Setting the same window and id again restarts that timer with the new interval instead of adding
// a second one. Zero milliseconds makes it due on every check.
bool setTimer(Window* window, unsigned timerId, unsigned milliseconds) {
    if (!window)
        return false;
    State& s = state();
    const Clock::duration interval = std::chrono::milliseconds(milliseconds);
    for (Timer& t : s.timers) {
        if (t.window == window && t.id == timerId) {
            t.interval = interval;
            t.due = Clock::now() + interval;
            return true;
        }
    }
    s.timers.push_back({window, timerId, interval, Clock::now() + interval});
    return true;
}

// Translates pending X events one at a time and stops at the first that queues anything, so the
// rest wait for the next call in order. Timers are checked only when both the queue and the X
// input are empty.
bool peekMessage(Message& message) {
    State& s = state();
    if (takeQueued(message))
        return true;
    if (s.display) {
        while (XPending(s.display)) {
            XEvent ev;
            XNextEvent(s.display, &ev);
            translate(ev);
            if (takeQueued(message))
                return true;
        }
    }
    return takeTimer(message);
}

// Returns false when no window exists or there is no display. Otherwise it sleeps in poll until
// the connection is readable or the nearest timer is due, at most 100 ms: a timer due in 30 ms
// gives 30, an overdue one gives 0.
bool getMessage(Message& message) {
    State& s = state();
    for (;;) {
        if (peekMessage(message))
            return true;
        if (s.windows.empty() || !s.display)
            return false;
        int waitMs = 100;
        const Clock::time_point now = Clock::now();
        for (const Timer& t : s.timers) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(t.due - now).count();
            waitMs = std::max(0, std::min<int>(waitMs, static_cast<int>(left)));
        }
        pollfd p{ConnectionNumber(s.display), POLLIN, 0};
        poll(&p, 1, waitMs);
    }
}

long dispatchMessage(const Message& message) {
    if (!message.window || !message.window->procedure)
        return 0;
    return message.window->procedure(message);
}

// A procedure that handles a Touch message without passing it on here must close the handle
// itself, or the record stays in touches.
long defaultWindowProcedure(const Message& message) {
    if (message.kind == MessageKind::Close && message.window)
        message.window->closed = true;
    if (message.kind == MessageKind::Touch)
        closeTouchInputHandle(message.touchHandle);
    return 0;
}

int digitizerFlags() {
    State& s = state();
    Display* d = X11::display();
    if (!d || s.xiOpcode < 0)
        return 0;
    // Touch classes need XInput 2.2; XIQueryVersion overwrites major and minor with the version
    // the server supports.
    int major = 2, minor = 2;
    if (XIQueryVersion(d, &major, &minor) != Success || (major == 2 && minor < 2))
        return 0;
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(d, XIAllDevices, &count);
    int flags = 0;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < devices[i].num_classes; ++c) {
            if (devices[i].classes[c]->type != XITouchClass)
                continue;
            const XITouchClassInfo* touch =
                reinterpret_cast<const XITouchClassInfo*>(devices[i].classes[c]);
            // Only direct-touch devices count. A device that reports more than one touch slot also
            // sets kDigitizerMultiInput.
            if (touch->mode != XIDirectTouch)
                continue;
            flags |= kDigitizerReady;
            if (touch->num_touches > 1)
                flags |= kDigitizerMultiInput;
        }
    }
    XIFreeDeviceInfo(devices);
    return flags;
}

// Selects touch begin, update and end from all master devices on this window; the second parameter
// is ignored.
bool registerTouchWindow(Window* window, unsigned) {
    State& s = state();
    if (!window || !s.display || s.xiOpcode < 0)
        return false;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_TouchBegin);
    XISetMask(bits, XI_TouchUpdate);
    XISetMask(bits, XI_TouchEnd);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof(bits);
    mask.mask = bits;
    if (XISelectEvents(s.display, window->id, &mask, 1) != Success)
        return false;
    XFlush(s.display);
    window->touchRegistered = true;
    return true;
}

bool getTouchInputInfo(TouchInputHandle handle, unsigned count, TouchInput* records) {
    auto it = state().touches.find(handle);
    // count may be smaller than the stored records but not larger, and records from queueTouch
    // hold one entry each, so count is 0 or 1. A count of 0 succeeds and copies nothing.
    if (it == state().touches.end() || count > it->second.size() || !records)
        return false;
    for (unsigned i = 0; i < count; ++i)
        records[i] = it->second[i];
    return true;
}

void closeTouchInputHandle(TouchInputHandle handle) {
    state().touches.erase(handle);
}

// Converts from root-window to window coordinates through the server, truncating the point to int
// first. Without a window or display the point comes back unchanged.
Point screenToClient(const Window* window, Point screen) {
    Display* d = state().display;
    if (!window || !d)
        return screen;
    int cx = 0, cy = 0;
    ::Window child;
    XTranslateCoordinates(d, RootWindow(d, DefaultScreen(d)), window->id,
                          static_cast<int>(screen.x), static_cast<int>(screen.y), &cx, &cy,
                          &child);
    return {cx, cy};
}

}
