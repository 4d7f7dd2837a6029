#pragma once

#include <array>
#include <string>
#include <utility>

namespace TestSupport {

// Helpers for tests that look at what a program drew.

void pause(double seconds);

// Standard output of a shell command, its errors dropped; "" when it cannot run.
std::string shellOutput(const std::string& command);

// Width and height from a PNG's header, or 0 × 0 when the bytes are not a PNG.
std::pair<unsigned, unsigned> pngSize(const std::string& bytes);

// Mean brightness 0..1 of a region ("WxH+X+Y") of a picture, or -1 when it cannot be read.
double meanBrightness(const std::string& png, const std::string& geometry);

// Mean red, green and blue 0..1 of a region of a picture, or -1s when it cannot be read.
std::array<double, 3> meanColour(const std::string& png, const std::string& geometry);

// The number of distinct colours in a region of a picture, or -1 when it cannot be read.
int colourCount(const std::string& png, const std::string& geometry);

}
