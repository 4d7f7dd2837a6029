#pragma once

#include <functional>
#include <string>

namespace Solvane {
namespace rules {

std::string screenshotFileName(int number);

// The number of the next screenshot after `last`: the first one whose file does not exist,
// so an earlier scene's or run's pictures are never overwritten.
int nextScreenshotNumber(int last, const std::function<bool(const std::string&)>& fileExists);

}
}
