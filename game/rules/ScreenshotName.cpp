/*
 * Names screenshots "screenshot_<n>.png" and probes upward from last + 1 until the callback
 * reports a name unused.
 */
#include "game/rules/ScreenshotName.h"

namespace Solvane {
namespace rules {

std::string screenshotFileName(int number) {
    return "screenshot_" + std::to_string(number) + ".png";
}

int nextScreenshotNumber(int last, const std::function<bool(const std::string&)>& fileExists) {
    int n = last + 1;
    while (fileExists(screenshotFileName(n)))
        ++n;
    return n;
}

}
}
