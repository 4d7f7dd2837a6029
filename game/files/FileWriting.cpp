/*
 * Wraps the system calls that write and finish a file, each giving 0 or an errno value instead of
 * -1. The finishing calls pass through one hook that tests set to plant a failure after the real
 * call has done its work.
 */
#include "game/files/FileWriting.h"

#include "game/files/SystemCalls.h"

#include <cerrno>
#include <unistd.h>

namespace Solvane {
namespace files {

namespace {

int (*finishingFault)(FinishingCall) = nullptr;

// The call's own answer, or the fault a test planted after it.
int finished(FinishingCall call, int result) {
    // errno is read before the hook runs, so nothing the hook does can change the call's own
    // error.
    const int error = result != 0 ? errno : 0;
    if (finishingFault)
        if (const int planted = finishingFault(call))
            return planted;
    return error;
}

}

int writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = systemCalls().write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

int syncFile(int fd) { return finished(FinishingCall::Sync, ::fsync(fd)); }

int syncFolder(int fd) { return finished(FinishingCall::SyncFolder, ::fsync(fd)); }

int truncateFile(int fd, off_t length) { return finished(FinishingCall::Truncate, ::ftruncate(fd, length)); }

int closeFile(int fd) { return finished(FinishingCall::Close, ::close(fd)); }

int syncAndClose(int fd, int error) {
    if (!error)
        error = syncFile(fd);
    const int closing = closeFile(fd);
    // An earlier error wins over close's, yet close still runs, so the descriptor is not left
    // open.
    return error ? error : closing;
}

void setFinishingFaultForTests(int (*fault)(FinishingCall call)) { finishingFault = fault; }

}
}
