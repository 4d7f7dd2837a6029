#pragma once

#include "game/rules/SaveFile.h"

#include <cerrno>
#include <chrono>
#include <string>
#include <sys/stat.h>

namespace Solvane {
namespace files {

// The file access of the game record: following its links, locking its folder, reading it
// and writing it anew. The record's own rules (what is read, merged and said) stay with it.

// The longest record read: ten values need a few dozen bytes, and a file longer than this is
// damaged, not read to its end (blank lines by the gigabyte would freeze every load).
constexpr long kMaxRecordBytes = 64 * 1024;

// The file `path` names with its links followed. It need not exist: saving through a link
// that points nowhere yet creates the file it points to. A link is followed only when this
// user owns it or the owner of the folder that holds it does: a link another user left in a
// folder not theirs could lead this one to replace any file it may write. False with `why`
// (the system's words, or which link was refused) otherwise.
bool followLinks(const std::string& path, std::string& target, std::string& why);

// A lock on the folder that holds `file`, shared for reading the record and exclusive for
// saving it, so that two games in one folder never save over each other's plays. A lock on
// the folder rather than on the file, which each save replaces, and than on a file of its
// own, which a folder the player may not write could not hold. Waits `patience` at most, so
// that a game stopped in its save never freezes another's window: busy() then says another
// holds it. A folder that cannot be locked at all leaves held() and busy() false.
class FolderLock {
public:
    FolderLock(const std::string& file, bool exclusive, std::chrono::milliseconds patience);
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
};

// Reads up to `count` values of the record `target` into `values` (as the reading rule
// does). Only a regular file is read, opened without blocking, so that a pipe or a device
// named like the record is never waited on nor read; a read that fails partway (an I/O
// error) makes it unreadable, never a short file. Of a file longer than kMaxRecordBytes only
// that much is read, and it did not read whole from the line the bound falls on. `values` is
// to be used only when Read.
RecordRead readRecord(const std::string& target, int* values, int count);

// The steps of a save, for the message that names the one that failed.
enum class SaveStep { Creating, Owning, Writing, Copying, Renaming, RewritingInPlace };

struct SaveOutcome {
    int error = 0;  // 0: the record was written
    SaveStep step = SaveStep::Creating;
    std::string temporary;  // "<target>.tmp"
    std::string copy;       // where the old bytes were kept (or the copy that failed)
    bool inPlace = false;   // rewritten in place, its folder being closed to us
};

// Writes `text` as the record `target` (its links already followed), whose attributes are
// `old` when it exists as a regular file and null when it does not exist. The text goes to
// "<target>.tmp" first, made anew (a stale name there is removed, never followed), with the
// old file's mode, owner and group, and is renamed over the target, so that a failed write
// never costs what was saved. With `keepOld` the old bytes are kept first in the first free
// of "<target>.bad", "<target>.bad.2", ..., by a hard link where the file system has them.
// When the temporary file may not be made for want of rights (a folder the player may not
// write) or may not be given the old owner, a record this process may write is rewritten in
// place instead; never when its old bytes must be kept, as no copy can then be made.
SaveOutcome writeRecord(const std::string& target, const std::string& text, const struct stat* old, bool keepOld);

// For tests: what makes the second name of a kept record (::link unless set; nullptr puts it
// back), so that a file system that refuses hard links can be stood in for.
void setHardLinkForTests(int (*makeLink)(const char* from, const char* to));

}
}
