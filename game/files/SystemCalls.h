#pragma once

#include <sys/types.h>

namespace Solvane {
namespace files {

// The system calls of the record's file access that a test stands in for, to be a file
// system without hard links or modes, or a disk or a mount that fails a call (before or after
// doing its work).
struct SystemCalls {
    ssize_t (*read)(int fd, void* buffer, size_t size);
    ssize_t (*write)(int fd, const void* buffer, size_t size);
    int (*changeMode)(int fd, mode_t mode);
    int (*link)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
    int (*rename)(int fromFolder, const char* from, int toFolder, const char* to);
};

// The calls in use: the system's own unless a test set others.
const SystemCalls& systemCalls();
// The system's own calls, for a test's stand-in to call on.
const SystemCalls& realSystemCalls();

// For tests: `calls` from now on (copied); nullptr puts the system's own back.
void setSystemCallsForTests(const SystemCalls* calls);

}
}
