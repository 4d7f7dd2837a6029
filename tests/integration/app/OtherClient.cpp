#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <thread>

// Kept apart from the tests: Xlib's macros (None, Bool, Status) clash with the test library.
// What other X clients do to the game window's input while a mouse button is held in it.

namespace {

void hold(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}

// A client that grabs the keyboard, as a task switcher or a screen lock does: the focus
// window gets a FocusOut in grab mode, and its FocusIn back when the grab ends.
bool grabKeyboardFromAnotherClient(const std::string& displayName, double seconds) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return false;
    const bool grabbed = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync,
                                       GrabModeAsync, CurrentTime) == GrabSuccess;
    XSync(display, False);
    hold(seconds);
    if (grabbed)
        XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return grabbed;
}

// A window of another client takes the focus for a while, then gives it back to `window`.
bool focusAnotherWindow(const std::string& displayName, unsigned long window, double seconds) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return false;
    const ::Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 700, 500, 60,
                                               60, 0, 0, 0);
    XSelectInput(display, other, StructureNotifyMask);
    XMapWindow(display, other);
    XEvent event;
    do
        XNextEvent(display, &event);
    while (event.type != MapNotify);
    XSetInputFocus(display, other, RevertToParent, CurrentTime);
    XSync(display, False);
    hold(seconds);
    XSetInputFocus(display, static_cast<::Window>(window), RevertToParent, CurrentTime);
    XDestroyWindow(display, other);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

// What the window gets when another client's grab takes the pointer away from it: a
// LeaveNotify in grab mode. While the held button's implicit grab is the game's, the server
// refuses every other client's pointer grab, so the event is sent as the server would send it.
bool sendGrabLeave(const std::string& displayName, unsigned long window, int rootX, int rootY) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return false;
    XEvent event{};
    event.xcrossing.type = LeaveNotify;
    event.xcrossing.window = static_cast<::Window>(window);
    event.xcrossing.root = DefaultRootWindow(display);
    event.xcrossing.time = CurrentTime;
    // The window lies at the screen's top left corner.
    event.xcrossing.x = event.xcrossing.x_root = rootX;
    event.xcrossing.y = event.xcrossing.y_root = rootY;
    event.xcrossing.mode = NotifyGrab;
    event.xcrossing.detail = NotifyAncestor;
    event.xcrossing.same_screen = True;
    event.xcrossing.state = Button1Mask;
    const bool sent = XSendEvent(display, static_cast<::Window>(window), False, LeaveWindowMask,
                                 &event) != 0;
    XSync(display, False);
    XCloseDisplay(display);
    return sent;
}
