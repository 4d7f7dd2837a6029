#pragma once

#include "platform/Window.h"

#include <cstdint>

// Touch input of the program window. Positions are in hundredths of a screen pixel.
namespace Platform {

// Digitizer capability bits as digitizerFlags() reports them.
constexpr int kDigitizerMultiInput = 0x40;
constexpr int kDigitizerReady = 0x80;

// Flags of one touch record.
constexpr unsigned kTouchMove = 1;
constexpr unsigned kTouchDown = 2;
constexpr unsigned kTouchUp = 4;

// registerTouchWindow flag: deliver palm contacts too.
constexpr unsigned kTouchWantPalm = 2;

// The touch id of the primary pointer button held in the program window. Touch devices
// number their touches upwards from 1; the pointer takes the largest id that still reads as
// itself where ids are carried as int.
constexpr std::uint32_t kPointerTouchId = 0x7FFFFFFFu;

struct TouchInput {
    long x = 0;            // screen position, hundredths of a pixel
    long y = 0;
    std::uint32_t id = 0;  // stays the same while the finger is down
    unsigned flags = 0;
};

struct Point {
    long x = 0;
    long y = 0;
};

// The capability bits of the system's touch digitizer, 0 when there is none.
int digitizerFlags();

bool registerTouchWindow(Window* window, unsigned flags);

// Copies the records of a Touch message; false (nothing copied) when they cannot be read.
bool getTouchInputInfo(TouchInputHandle handle, unsigned count, TouchInput* records);
// Frees the records of a Touch message; the handle is invalid afterwards.
void closeTouchInputHandle(TouchInputHandle handle);

// Screen pixel → client pixel of the window.
Point screenToClient(const Window* window, Point screen);

}
