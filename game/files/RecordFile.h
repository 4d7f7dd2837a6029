#pragma once

#include "game/rules/SaveFile.h"

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace Solvane {
namespace files {

// The file access of the game record: following its links, locking its folder, reading it
// and writing it anew. The record's own rules (what is read, merged and said) stay with it.

// The longest record read: ten values need a few dozen bytes, and a file longer than this is
// damaged, not read to its end (blank lines by the gigabyte would freeze every load).
constexpr long kMaxRecordBytes = 64 * 1024;

// The file `path` names with its links followed, those of its folders included. It need not
// exist: saving through a link that points nowhere yet creates the file it points to. A link
// is followed only when this user, root or the owner of the folder that holds it owns it: a
// link another user left in a folder not theirs could lead this one to replace any file it
// may write. Each link's owner is checked and its text read through one handle, so that it
// cannot be swapped between the two. False with `why` (the system's words, or which link was
// refused) otherwise.
bool followLinks(const std::string& path, std::string& target, std::string& why);

// A lock on the folder that holds `file`, shared for reading the record and exclusive for
// saving it, so that two games in one folder never save over each other's plays. A lock on
// the folder rather than on the file, which each save replaces, and than on a file of its
// own, which a folder the player may not write could not hold. Waits `patience` at most, so
// that a game stopped in its save never freezes another's window: busy() then says another
// holds it. A folder that cannot be locked at all leaves held() and busy() false. `waiting`,
// when given, is called once as soon as the lock is found held by another.
class FolderLock {
public:
    FolderLock(const std::string& file, bool exclusive, std::chrono::milliseconds patience,
               const std::function<void()>& waiting = nullptr);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return mHeld; }
    bool busy() const { return !mHeld && mError == EWOULDBLOCK; }
    // Why it is not held.
    int error() const { return mError; }

private:
    int mFd = -1;
    bool mHeld = false;
    int mError = 0;
};

// Whether this process may write `path` by its own rights (not only the owner's bit); false
// with errno set.
bool mayWrite(const std::string& path);

// What reading the record found.
struct RecordRead {
    enum class State { Missing, Read, Unreadable };
    State state = State::Missing;
    // Why it could not be read (the system's words, or that it is not a regular file).
    std::string reason;
    // Of the file read.
    struct stat attributes {};
    rules::SaveReading reading;
    // The bytes read (kMaxRecordBytes at most), which a rewrite in place that fails puts back.
    std::string bytes;
};

// Reads up to `count` values of the record `target` into `values` (as the reading rule
// does). Only a regular file is read, opened without blocking, so that a pipe or a device
// named like the record is never waited on nor read; a read that fails partway (an I/O
// error) makes it unreadable, never a short file. Of a file longer than kMaxRecordBytes only
// that much is read, and it did not read whole from the line the bound falls on; a value that
// the bound cuts is not read at all. `values` is to be used only when Read.
RecordRead readRecord(const std::string& target, int* values, int count);

// The steps of a save, for the message that names the one that failed.
enum class SaveStep { Creating, Owning, Writing, Copying, MovingAside, Renaming, RewritingInPlace };

struct SaveOutcome {
    int error = 0;  // 0: the record was written
    SaveStep step = SaveStep::Creating;
    std::string temporary;  // "<target>.tmp"
    std::string copy;       // where the old bytes were kept (or the copy that failed)
    bool inPlace = false;   // rewritten in place, its folder being closed to us
    // Rewritten in place because another user's file holds the temporary name.
    bool temporaryTaken = false;
    // The record holds the new text, but a call that finishes the rewrite in place failed
    // (0: none did): the text may not be on the disk yet.
    int unfinishedError = 0;
};

// Writes `text` as the record `target` (its links already followed), as `old` read it (null
// when it does not exist). The text goes to "<target>.tmp" first, made anew (a stale name
// there is removed, never followed), with the old file's mode, owner and group, and is
// renamed over the target, so that a failed write never costs what was saved. With `keepOld`
// the old bytes are kept first in the first free of "<target>.bad", "<target>.bad.2", ...: by
// a hard link where the file system has them, else by a copy, and a file too long to copy
// quickly by moving it there. When the temporary file may not be made for want of rights (a
// folder the player may not write), may not be given the old owner, or is held by another
// user's file, a record this process may write is rewritten in place instead; never when its
// old bytes must be kept, as no copy can then be made. A rewrite in place that fails after
// its first byte is written either holds the whole new text (unfinishedError) or has the old
// bytes put back, so that the caller knows whether the text reached the record.
SaveOutcome writeRecord(const std::string& target, const std::string& text, const RecordRead* old, bool keepOld);

// For tests: what makes the second name of a kept record (::link unless set; nullptr puts it
// back), so that a file system that refuses hard links can be stood in for.
void setHardLinkForTests(int (*makeLink)(const char* from, const char* to));

}
}
