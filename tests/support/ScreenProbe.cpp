/*
 * Measures screenshots for tests by running ImageMagick's convert through a shell and parsing the
 * text it prints. imageQuery builds a convert command that crops a region and prints one -format
 * expression, and shellOutput runs it. The three region probes then parse that text with sscanf
 * and return -1 when it does not parse. pngSize reads the header bytes directly, without any tool.
 */
#include "tests/support/ScreenProbe.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace TestSupport {

namespace {

// ImageMagick's answer for one -format expression over a cropped region.
std::string imageQuery(const std::string& png, const std::string& geometry, const std::string& format) {
    // +repage drops the crop's page offset, so the region is measured as a picture of its own.
    return shellOutput("convert '" + png + "' -crop " + geometry + " +repage " + format + " info:");
}

}

std::string shellOutput(const std::string& command) {
    // Errors are sent to /dev/null so that only the tool's answer reaches the parser.
    const std::string line = command + " 2>/dev/null";
    std::string out;
    // Reads to the end of the stream in 4096-byte chunks. The exit status from pclose is not
    // looked at, so a failing command shows up only as empty or short output.
    if (FILE* pipe = popen(line.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

void pause(double seconds) {
    // The time is cut down to whole milliseconds: 0.0015 s sleeps 1 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
}

std::pair<unsigned, unsigned> pngSize(const std::string& bytes) {
    // 24 bytes cover the signature and the IHDR size fields, but only bytes 1 to 3 of the
    // signature are compared.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0)
        return {0, 0};
    auto be32 = [&](std::size_t at) {
        return (unsigned(static_cast<unsigned char>(bytes[at])) << 24) |
               (unsigned(static_cast<unsigned char>(bytes[at + 1])) << 16) |
               (unsigned(static_cast<unsigned char>(bytes[at + 2])) << 8) |
               unsigned(static_cast<unsigned char>(bytes[at + 3]));
    };
    // The big-endian words at offsets 16 and 20 hold width and height, so the bytes 00 00 02 80
    // give 640.
    return {be32(16), be32(20)};
}

double meanBrightness(const std::string& png, const std::string& geometry) {
    double mean = -1;
    // When convert fails, its output is empty, sscanf returns EOF instead of 1, and the result is
    // -1.
    if (std::sscanf(imageQuery(png, geometry, "-colorspace gray -format '%[fx:mean]'").c_str(), "%lf", &mean) != 1)
        return -1;
    return mean;
}

std::array<double, 3> meanColour(const std::string& png, const std::string& geometry) {
    std::array<double, 3> mean{-1, -1, -1};
    if (std::sscanf(imageQuery(png, geometry, "-format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]'").c_str(), "%lf %lf %lf",
                    &mean[0], &mean[1], &mean[2]) != 3)
        return {-1, -1, -1};
    return mean;
}

int colourCount(const std::string& png, const std::string& geometry) {
    int count = -1;
    if (std::sscanf(imageQuery(png, geometry, "-format %k").c_str(), "%d", &count) != 1)
        return -1;
    return count;
}

}
