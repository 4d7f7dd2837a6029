#include "game/files/RecordFile.h"

#include "game/files/Descriptor.h"
#include "game/files/FileWriting.h"
#include "game/files/FolderLock.h"
#include "game/files/InPlaceRewrite.h"
#include "game/files/RecordPlace.h"
#include "game/files/SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace Solvane {
namespace files {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string copySuffix(int n) { return n == 1 ? ".bad" : ".bad." + std::to_string(n); }

// A file system without modes (FAT) refuses every change of them, which is no reason to fail
// the file: it has the only mode that file system gives.
int changeMode(int fd, mode_t mode) {
    if (systemCalls().changeMode(fd, mode) == 0)
        return 0;
    return errno == EPERM || errno == ENOSYS || errno == EOPNOTSUPP ? 0 : errno;
}

// The bytes of `from` into a new file `copy` in `folder` with `mode`, `limit` bytes at most: 0
// or the error (EEXIST: the name is taken; EFBIG: `from` holds more than that, and nothing is
// kept).
int copyBytes(int folder, const std::string& from, const std::string& copy, mode_t mode, std::size_t limit) {
    const Descriptor in(::openat(folder, from.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (in.get() < 0)
        return errno;
    std::string bytes;
    if (const int error = readUpTo(in.get(), limit + 1, bytes))
        return error;
    if (bytes.size() > limit)
        return EFBIG;
    const int out = ::openat(folder, copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0)
        return errno;
    int error = writeAll(out, bytes.data(), bytes.size());
    if (!error)
        error = changeMode(out, mode);
    error = syncAndClose(out, error);
    if (error)
        ::unlinkat(folder, copy.c_str(), 0);
    return error;
}

// Renames `from` to `to` in `folder` unless `to` exists: 0 or the error (EEXIST: taken).
int renameNoReplace(int folder, const std::string& from, const std::string& to) {
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    // A file system that does not take the flag: the name is looked at first.
    struct stat st;
    if (::fstatat(folder, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0 ? 0 : errno;
}

// How the old bytes of a record were kept.
enum class KeptBy { Link, Copy, Moving };

// Keeps the bytes of the record in the first free copy name: 0 or the error; `suffix` ends the
// copy's name. A hard link costs neither time nor room, however large the file. Without one, a
// file that fits the record's bound is copied, and a longer one (a copy of which could freeze
// the game and fill the disk) is itself moved to the copy name, so that the record is gone
// until the new one takes its name.
int keepBytes(const RecordPlace& place, const struct stat& old, std::string& suffix, KeptBy& by) {
    const int folder = place.folder();
    const std::string& name = place.name();
    for (int n = 1;; ++n) {
        suffix = copySuffix(n);
        const std::string copy = name + suffix;
        by = KeptBy::Link;
        if (systemCalls().link(folder, name.c_str(), folder, copy.c_str(), 0) == 0)
            return 0;
        if (errno == EEXIST)
            continue;
        int error = EFBIG;
        if (old.st_size <= kMaxRecordBytes) {
            by = KeptBy::Copy;
            error = copyBytes(folder, name, copy, old.st_mode & 0777, kMaxRecordBytes);
        }
        if (error == EFBIG) {
            by = KeptBy::Moving;
            error = renameNoReplace(folder, name, copy);
        }
        if (error != EEXIST)
            return error;
    }
}

// What holds the temporary name. A name left there by an earlier run of this user's, whatever
// it is or points to, is removed (a folder is not the game's to remove); one this user may not
// remove is another's, or this user's own in a folder now closed to it.
rules::TemporaryName probeTemporary(int folder, const std::string& temp) {
    struct stat st;
    if (::fstatat(folder, temp.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return rules::TemporaryName::Free;
    const bool ours = st.st_uid == ::geteuid();
    if (S_ISDIR(st.st_mode))
        return ours ? rules::TemporaryName::OursFolder : rules::TemporaryName::Another;
    if (::unlinkat(folder, temp.c_str(), 0) == 0 || (errno != EPERM && errno != EACCES))
        return rules::TemporaryName::Free;
    return ours ? rules::TemporaryName::Ours : rules::TemporaryName::Another;
}

// 0 or why this process may not write `name` in `folder` by its own rights (not only the
// owner's bit).
int accessToWrite(int folder, const char* name) {
    return ::faccessat(folder, name, W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// What the way a save goes depends on, from the record as `old` read it and its folder.
rules::SaveFindings findOut(const RecordPlace& place, const RecordRead* old, bool keepOld) {
    rules::SaveFindings found;
    found.recordExists = old != nullptr;
    if (old) {
        found.ownerMayWrite = (old->attributes.st_mode & S_IWUSR) != 0;
        found.recordAccess = accessToWrite(place.folder(), place.name().c_str());
        found.recordNames = old->attributes.st_nlink;
        found.keepOld = keepOld;
    }
    if (place.folderMissing()) {
        found.folderAccess = ENOENT;
        return found;
    }
    found.folderAccess = accessToWrite(place.folder(), ".");
    found.temporary = probeTemporary(place.folder(), place.name() + ".tmp");
    return found;
}

// What a rename that reported an error did, as the names tell: a reply lost on the way to a
// network mount is no failure.
enum class Renamed { Done, NotDone, Unknown };
Renamed judgeRename(int folder, const std::string& name, const std::string& temp, const struct stat& made) {
    struct stat now;
    if (::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, made))
        return Renamed::Done;
    if (::fstatat(folder, temp.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, made))
        return Renamed::NotDone;
    return Renamed::Unknown;
}

// Flushes the names of the folder the lock holds open. A folder this user may not open (no
// right to read it) cannot be flushed, and the lock has said so already.
int syncNames(const FolderLock& lock) { return lock.folder() >= 0 ? syncFolder(lock.folder()) : 0; }

}

int readUpTo(int fd, std::size_t limit, std::string& bytes) {
    char buffer[4096];
    while (bytes.size() < limit) {
        const ssize_t got = systemCalls().read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return 0;
}

RecordRead readRecord(const RecordPlace& place, int* values, int count) {
    RecordRead result;
    const auto unreadable = [&result](const std::string& reason) {
        result.state = RecordRead::State::Unreadable;
        result.reason = reason;
        return result;
    };
    if (place.folderMissing())
        return result;
    const std::string notRegular = "it is not a regular file";
    // What it is, before it is opened: opening a device can do things of its own.
    struct stat st;
    if (::fstatat(place.folder(), place.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? result : unreadable(std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        return unreadable(std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode))
        return unreadable(notRegular);
    const Descriptor fd(
        ::openat(place.folder(), place.name().c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0)
        return errno == ENOENT ? result : unreadable(std::strerror(errno));
    if (::fstat(fd.get(), &result.attributes) != 0)
        return unreadable(std::strerror(errno));
    if (!S_ISREG(result.attributes.st_mode))
        return unreadable(notRegular);
    // One byte past the bound tells whether there is more, and whether the last value read
    // goes on past it.
    std::string& bytes = result.bytes;
    if (const int error = readUpTo(fd.get(), static_cast<std::size_t>(kMaxRecordBytes) + 1, bytes))
        return unreadable(std::strerror(error));
    const bool bounded = bytes.size() > static_cast<std::size_t>(kMaxRecordBytes);
    if (bounded) {
        const bool valueCut = !rules::isSaveSpace(bytes[kMaxRecordBytes]) && !rules::isSaveSpace(bytes[kMaxRecordBytes - 1]);
        bytes.resize(kMaxRecordBytes);
        if (valueCut) {
            const auto space = std::find_if(bytes.rbegin(), bytes.rend(), [](char c) { return rules::isSaveSpace(c); });
            bytes.erase(space.base(), bytes.end());
        }
    }
    std::istringstream in(bytes);
    result.reading = rules::readSaveValues(in, values, count);
    // The reader took everything before the bound when it did not stop at damage there: the
    // file did not read whole from the line the bound falls on.
    if (bounded && result.reading.badLine == 0)
        result.reading.badLine = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    result.state = RecordRead::State::Read;
    return result;
}

SaveOutcome writeRecord(const RecordPlace& place, const FolderLock& lock, const std::string& text,
                        const RecordRead* old, bool keepOld) {
    SaveOutcome outcome;
    outcome.temporary = place.path() + ".tmp";
    outcome.made = outcome.temporary;
    const int folder = place.folder();
    const std::string& name = place.name();
    const std::string temp = name + ".tmp";
    const auto fail = [&outcome](SaveStep step, int error) {
        outcome.step = step;
        outcome.error = error;
        return outcome;
    };

    rules::SaveFindings found = findOut(place, old, keepOld);
    rules::SaveDecision decision;
    const auto decide = [&] {
        decision = rules::decideSave(found);
        outcome.way = decision.way;
        outcome.refusal = decision.refusal;
        outcome.temporaryTaken = decision.temporaryTaken;
    };
    decide();

    // Made with no more rights than the old file has, so that a private record is never
    // readable by others, not even for a moment.
    const mode_t mode = old ? (old->attributes.st_mode & 0777) : 0666;
    int fd = -1;
    struct stat made {};
    SaveStep blockedAt = SaveStep::Creating;
    if (decision.way == rules::SaveWay::Anew) {
        fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        int error = fd < 0 ? errno : ::fstat(fd, &made) != 0 ? errno : 0;
        // The old file's owner and group (root saving another user's record).
        if (!error && old && (made.st_uid != old->attributes.st_uid || made.st_gid != old->attributes.st_gid) &&
            ::fchown(fd, old->attributes.st_uid, old->attributes.st_gid) != 0) {
            error = errno;
            blockedAt = SaveStep::Owning;
        }
        if (error) {
            if (fd >= 0) {
                ::close(fd);
                ::unlinkat(folder, temp.c_str(), 0);
            }
            found.temporaryError = error;
            decide();
        }
    }

    switch (decision.way) {
    case rules::SaveWay::Refused:
        return fail(blockedAt, decision.error);
    case rules::SaveWay::InPlace: {
        const InPlaceResult rewrite = rewriteInPlace(place, text, *old);
        outcome.unfinishedError = rewrite.unfinishedError;
        outcome.unknown = rewrite.error && !rewrite.putBack;
        return rewrite.error ? fail(SaveStep::RewritingInPlace, rewrite.error) : outcome;
    }
    case rules::SaveWay::Direct: {
        outcome.made = place.path();
        fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0)
            return fail(SaveStep::Creating, errno);
        if (const int error = syncAndClose(fd, writeAll(fd, text.data(), text.size()))) {
            ::unlinkat(folder, name.c_str(), 0);
            return fail(SaveStep::Writing, error);
        }
        outcome.unfinishedError = syncNames(lock);
        return outcome;
    }
    case rules::SaveWay::Anew:
        break;
    }

    // Its mode in full, past the creation mask and what a change of owner clears.
    int error = old && (made.st_mode & 0777) != mode ? changeMode(fd, mode) : 0;
    if (!error)
        error = writeAll(fd, text.data(), text.size());
    error = syncAndClose(fd, error);
    if (error) {
        ::unlinkat(folder, temp.c_str(), 0);
        return fail(SaveStep::Writing, error);
    }

    KeptBy keptBy = KeptBy::Link;
    std::string suffix;
    // The old file goes back under its name; a second name or a copy of it goes.
    const auto unkeep = [&] {
        if (suffix.empty())
            return;
        if (keptBy == KeptBy::Moving)
            renameNoReplace(folder, name + suffix, name);
        else
            ::unlinkat(folder, (name + suffix).c_str(), 0);
    };
    if (keepOld && old) {
        error = keepBytes(place, old->attributes, suffix, keptBy);
        outcome.copy = place.path() + suffix;
        if (!error && (error = syncNames(lock)) != 0)
            unkeep();
        if (error) {
            ::unlinkat(folder, temp.c_str(), 0);
            return fail(keptBy == KeptBy::Moving ? SaveStep::MovingAside : SaveStep::Copying, error);
        }
    }
    if (systemCalls().rename(folder, temp.c_str(), folder, name.c_str()) != 0) {
        error = errno;
        const Renamed renamed = judgeRename(folder, name, temp, made);
        if (renamed == Renamed::Done) {
            outcome.unfinishedError = error;
            syncNames(lock);
            return outcome;
        }
        if (renamed == Renamed::Unknown) {
            outcome.unknown = true;
            return fail(SaveStep::Renaming, error);
        }
        ::unlinkat(folder, temp.c_str(), 0);
        unkeep();
        outcome.copy.clear();
        return fail(SaveStep::Renaming, error);
    }
    outcome.unfinishedError = syncNames(lock);
    return outcome;
}

}
}
