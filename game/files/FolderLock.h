#pragma once

#include <cerrno>
#include <chrono>
#include <functional>

namespace Solvane {
namespace files {

class RecordPlace;

// A lock on the folder that holds the record, shared for reading it and exclusive for saving
// it, so that two games in one folder never save over each other's plays. A lock on the
// folder rather than on the file, which each save replaces, and than on a file of its own,
// which a folder the player may not write could not hold. Waits `patience` at most, so that a
// game stopped in its save never freezes another's window: busy() then says another holds it.
// A folder that cannot be locked at all leaves held() and busy() false. `waiting`, when
// given, is called once as soon as the lock is found held by another.
class FolderLock {
public:
    FolderLock(const RecordPlace& place, bool exclusive, std::chrono::milliseconds patience,
               const std::function<void()>& waiting = nullptr);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return mHeld; }
    bool busy() const { return !mHeld && mError == EWOULDBLOCK; }
    // Why it is not held.
    int error() const { return mError; }
    // The folder opened for reading, which a save flushes after each change of names; -1 when
    // it could not be opened (error() says why).
    int folder() const { return mFd; }

private:
    int mFd = -1;
    bool mHeld = false;
    int mError = 0;
};

// For tests: `seen` is called, after `waiting`, as each lock is found held by another
// (nullptr: nothing is), so that a test can let the other game go on at that moment.
void setLockWaitSeenForTests(void (*seen)());

}
}
