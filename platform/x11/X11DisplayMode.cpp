/*
 * Reads and sets the X screen's size and rotation through the RandR extension, using the
 * connection shared through X11::display(). currentDisplayMode takes the size from the default
 * screen and, when RandR is present, adds the current rotation. changeDisplayMode looks for a
 * listed screen size that matches the wanted one and applies it with the wanted rotation, but only
 * if the screen supports that rotation. The helpers translate between DisplayOrientation and RandR
 * rotation bits, and turnedSideways decides when width and height trade places.
 */
#include "platform/DisplayMode.h"
#include "platform/x11/X11Display.h"

#include <X11/extensions/Xrandr.h>

namespace Platform {

namespace {

// Bits are tested in this order, so reflection bits set alongside a rotation do not change the
// result; a value with no 90, 180 or 270 bit gives Default.
DisplayOrientation fromRandr(Rotation rotation) {
    if (rotation & RR_Rotate_90)
        return DisplayOrientation::Rotated90;
    if (rotation & RR_Rotate_180)
        return DisplayOrientation::Rotated180;
    if (rotation & RR_Rotate_270)
        return DisplayOrientation::Rotated270;
    return DisplayOrientation::Default;
}

Rotation toRandr(DisplayOrientation orientation) {
    switch (orientation) {
    case DisplayOrientation::Rotated90: return RR_Rotate_90;
    case DisplayOrientation::Rotated180: return RR_Rotate_180;
    case DisplayOrientation::Rotated270: return RR_Rotate_270;
    default: return RR_Rotate_0;
    }
}

bool turnedSideways(DisplayOrientation orientation) {
    return orientation == DisplayOrientation::Rotated90 ||
           orientation == DisplayOrientation::Rotated270;
}

}

// Writes `mode` only when a display exists; without RandR the orientation keeps DisplayMode's
// default while the width and height still come from the core screen.
bool currentDisplayMode(DisplayMode& mode) {
    Display* d = X11::display();
    if (!d)
        return false;
    const int screen = DefaultScreen(d);
    DisplayMode read;
    read.width = static_cast<unsigned>(DisplayWidth(d, screen));
    read.height = static_cast<unsigned>(DisplayHeight(d, screen));
    int event = 0, error = 0;
    if (XRRQueryExtension(d, &event, &error)) {
        if (XRRScreenConfiguration* config = XRRGetScreenInfo(d, RootWindow(d, screen))) {
            Rotation rotation = RR_Rotate_0;
            XRRConfigCurrentConfiguration(config, &rotation);
            read.orientation = fromRandr(rotation);
            XRRFreeScreenConfigInfo(config);
        }
    }
    mode = read;
    return true;
}

bool changeDisplayMode(const DisplayMode& mode) {
    Display* d = X11::display();
    int event = 0, error = 0;
    if (!d || !XRRQueryExtension(d, &event, &error))
        return false;
    const ::Window root = RootWindow(d, DefaultScreen(d));
    XRRScreenConfiguration* config = XRRGetScreenInfo(d, root);
    if (!config)
        return false;
    // The display lists its sizes unturned; a mode turned sideways shows them exchanged.
    const bool sideways = turnedSideways(mode.orientation);
    // For example, a mode 1080 wide and 1920 high turned Rotated90 searches for a listed size 1920
    // wide and 1080 high.
    const int wantWidth = static_cast<int>(sideways ? mode.height : mode.width);
    const int wantHeight = static_cast<int>(sideways ? mode.width : mode.height);
    int sizeCount = 0;
    XRRScreenSize* sizes = XRRConfigSizes(config, &sizeCount);
    int index = -1;
    // When a size is listed twice, the last match wins; index stays -1 when none matches, and then
    // nothing is set.
    for (int i = 0; i < sizeCount; ++i)
        if (sizes[i].width == wantWidth && sizes[i].height == wantHeight)
            index = i;
    Rotation current = RR_Rotate_0;
    const Rotation supported = XRRConfigRotations(config, &current);
    const Rotation rotation = toRandr(mode.orientation);
    bool ok = false;
    if (index >= 0 && (supported & rotation))
        ok = XRRSetScreenConfig(d, config, root, index, rotation, CurrentTime) == Success;
    XRRFreeScreenConfigInfo(config);
    // Waits until the server has handled any request sent, whether or not a configuration was set,
    // before the result is returned.
    XSync(d, False);
    return ok;
}

}
