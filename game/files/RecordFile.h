#pragma once

#include "game/rules/SaveFile.h"
#include "game/rules/SaveWay.h"

#include <cstddef>
#include <string>
#include <sys/stat.h>

namespace Solvane {
namespace files {

class FolderLock;
class RecordPlace;

// Reading the game record and writing it anew, from the handle of its folder. The record's own
// rules (what is read, merged and said) stay with it.

// The longest record read: ten values need a few dozen bytes, and a file longer than this is
// damaged, not read to its end (blank lines by the gigabyte would freeze every load).
constexpr long kMaxRecordBytes = 64 * 1024;

// Up to `limit` bytes of `fd` into `bytes`: 0 or the read's error, which a short read would
// otherwise hide.
int readUpTo(int fd, std::size_t limit, std::string& bytes);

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

// Reads up to `count` values of the record at `place` into `values` (as the reading rule
// does). Only a regular file is read, opened without blocking, so that a pipe or a device
// named like the record is never waited on nor read; a read that fails partway (an I/O
// error) makes it unreadable, never a short file. Of a file longer than kMaxRecordBytes only
// that much is read, and it did not read whole from the line the bound falls on; a value that
// the bound cuts is not read at all. `values` is to be used only when Read.
RecordRead readRecord(const RecordPlace& place, int* values, int count);

// The steps of a save, for the message that names the one that failed.
enum class SaveStep { Creating, Owning, Writing, Copying, MovingAside, Renaming, RewritingInPlace };

struct SaveOutcome {
    int error = 0;  // 0: the record was written
    SaveStep step = SaveStep::Creating;
    // How it went, or why it was refused (error then 0 unless a step stood in the way).
    rules::SaveWay way = rules::SaveWay::Anew;
    rules::SaveRefusal refusal = rules::SaveRefusal::None;
    std::string temporary;  // "<record>.tmp"
    std::string made;       // the file made anew: the temporary one, or the record itself
    std::string copy;       // where the old bytes were kept (or the copy that failed)
    // The temporary name is another user's, which this user may not replace.
    bool temporaryTaken = false;
    // The record holds the new text, but a call that finishes the save failed (0: none did):
    // the text may not be on the disk yet.
    int unfinishedError = 0;
    // The save failed, and whether the record holds its text cannot be told: a later read
    // that finds exactly that text tells that it does.
    bool unknown = false;

    bool written() const { return error == 0 && way != rules::SaveWay::Refused; }
};

// Writes `text` as the record at `place`, as `old` read it (null when it does not exist), under
// `lock`, whose handle of the folder is flushed after each change of names. The way it goes is
// rules::decideSave's. Anew, the text goes to "<record>.tmp" first, made exclusively without
// following links (a stale name of this user's is removed first), with the old file's mode,
// owner and group, and is renamed over the record, so that a failed write never costs what was
// saved. With `keepOld` the old bytes are kept first in the first free of "<record>.bad",
// "<record>.bad.2", ...: by a hard link where the file system has them, else by a copy, and a
// file too long to copy quickly by moving it there. Made directly, the record is created
// exclusively without following links.
SaveOutcome writeRecord(const RecordPlace& place, const FolderLock& lock, const std::string& text,
                        const RecordRead* old, bool keepOld);

}
}
