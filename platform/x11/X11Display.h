#pragma once

#include <X11/Xlib.h>

// The X connection the program window and its message pump share, opened on first use.
namespace Platform {
namespace X11 {

// Null when there is no X display.
Display* display();

}
}
