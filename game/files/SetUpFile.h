#pragma once

#include <string>

namespace Solvane {

// Refuses, by name, a file the engine is to read that is not a regular file that can be
// opened (the engine's configuration reader never reaches the end of a folder).
void requireRegularFile(const std::string& name, const char* source);

// The bytes of `name`, which requireRegularFile has taken; empty when it cannot be read.
std::string readWholeFile(const std::string& name);

}
