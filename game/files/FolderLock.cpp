/*
 * Takes a flock on a fresh handle of the record's folder, retrying a non-blocking try every 10 ms
 * until it succeeds, fails otherwise, or patience runs out; mError keeps the last failure for
 * busy(). Closing the handle in the destructor ends the lock.
 */
#include "game/files/FolderLock.h"

#include "game/files/RecordPlace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace Solvane {
namespace files {

namespace {

void (*waitSeen)() = nullptr;

}

FolderLock::FolderLock(const RecordPlace& place, bool exclusive, std::chrono::milliseconds patience,
                       const std::function<void()>& waiting) {
    if (place.folderMissing()) {
        mError = ENOENT;
        return;
    }
    // A handle of its own: a lock belongs to the open folder, and the place's is for paths only.
    mFd = ::openat(place.folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (mFd < 0) {
        mError = errno;
        return;
    }
    const int operation = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    bool told = false;
    for (;;) {
        if (::flock(mFd, operation) == 0) {
            mHeld = true;
            return;
        }
        mError = errno;
        if (mError == EINTR)
            continue;
        // The deadline is checked only after a failed try, so zero patience still makes one
        // attempt.
        if (mError != EWOULDBLOCK || std::chrono::steady_clock::now() > giveUp)
            return;
        // waiting and the test hook fire on the first busy answer only, not on each retry.
        if (!told) {
            told = true;
            if (waiting)
                waiting();
            if (waitSeen)
                waitSeen();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

FolderLock::~FolderLock() {
    // Closing the folder releases the lock.
    if (mFd >= 0)
        ::close(mFd);
}

void setLockWaitSeenForTests(void (*seen)()) { waitSeen = seen; }

}
}
