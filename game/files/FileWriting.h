#pragma once

#include <cstddef>

namespace Solvane {
namespace files {

// Writes all `size` bytes to `fd`, again after an interruption: 0, or the error. A system that
// takes nothing at all has no room (ENOSPC), rather than being asked again for ever.
int writeAll(int fd, const char* data, std::size_t size);

// Flushes `fd` to the disk and closes it: `error` when one is given, else the first error of
// the two. A full disk may show only when the data reaches it.
int syncAndClose(int fd, int error);

}
}
