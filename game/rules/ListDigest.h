#pragma once

#include <string>

namespace Solvane {
namespace rules {

// The FNV-1a 64-bit digest of `bytes`, as 16 lowercase hex digits: what the build writes on
// the end line of the scripts' list, so that a list changed after it was written is told from
// a whole one.
std::string listDigest(const std::string& bytes);

}
}
