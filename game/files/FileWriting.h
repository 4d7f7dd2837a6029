#pragma once

#include <cstddef>
#include <sys/types.h>

namespace Solvane {
namespace files {

// Writes all `size` bytes to `fd`, again after an interruption: 0, or the error. A system that
// takes nothing at all has no room (ENOSPC), rather than being asked again for ever.
int writeAll(int fd, const char* data, std::size_t size);

// Flushes `fd` to the disk: 0 or the error. A full disk may show only when the data reaches it.
int syncFile(int fd);
// Flushes the folder `fd` names, so that a name made, renamed or removed in it outlives a power
// loss: 0 or the error.
int syncFolder(int fd);
// Cuts `fd` to `length`: 0 or the error.
int truncateFile(int fd, off_t length);
// Closes `fd`, which is gone whatever the answer: 0 or the error.
int closeFile(int fd);

// Flushes `fd` to the disk and closes it: `error` when one is given, else the first error of
// the two.
int syncAndClose(int fd, int error);

// For tests: the calls that finish a write (flush, a folder's flush, cut, close) can be made to fail, as a failing
// disk makes them, after they have done their work. `fault` answers each such call with the
// error to give (0: the call's own answer); nullptr puts the system's answers back.
enum class FinishingCall { Sync, SyncFolder, Truncate, Close };
void setFinishingFaultForTests(int (*fault)(FinishingCall call));

}
}
