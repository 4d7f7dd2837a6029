#pragma once

#include <string>

namespace Ogre {
class RenderTarget;
}

namespace Solvane {

// Creates the file `path` holding `bytes`, never replacing a file that exists. On any failure
// (no room, no right to write, a name in the way) nothing is left at `path`, `error` says
// what failed, and the result is false.
bool writeNewFile(const std::string& path, const std::string& bytes, std::string& error);

// Writes the target's picture as a new PNG file `fileName`. A picture that cannot be taken or
// written is logged with the file name and leaves no file behind: the result is false and the
// game goes on.
bool writeScreenshot(Ogre::RenderTarget& target, const std::string& fileName);

}
