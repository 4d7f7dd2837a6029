#pragma once

// The display's current resolution and orientation, and changing them.
namespace Platform {

enum class DisplayOrientation { Default = 0, Rotated90 = 1, Rotated180 = 2, Rotated270 = 3 };

struct DisplayMode {
    unsigned width = 0;   // pixels, as the display currently shows them
    unsigned height = 0;
    DisplayOrientation orientation = DisplayOrientation::Default;
};

// Reads the current mode of the main display; false (mode untouched) when it cannot be read.
bool currentDisplayMode(DisplayMode& mode);

// Applies a mode for this session only; false when the display refuses it.
bool changeDisplayMode(const DisplayMode& mode);

}
