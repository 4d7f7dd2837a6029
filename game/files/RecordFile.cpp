#include "game/files/RecordFile.h"

#include "game/files/FileWriting.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace Solvane {
namespace files {

namespace {

// As many links as the system itself follows before it gives up with ELOOP.
const int kMaxLinkHops = 40;

int (*hardLink)(const char*, const char*) = ::link;

std::string folderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

// Up to `limit` bytes of `fd` into `bytes`: 0 or the read's error, which a short read would
// otherwise hide.
int readUpTo(int fd, std::size_t limit, std::string& bytes) {
    char buffer[4096];
    while (bytes.size() < limit) {
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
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

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string copyName(const std::string& target, int n) {
    return n == 1 ? target + ".bad" : target + ".bad." + std::to_string(n);
}

// A descriptor closed as it goes out of scope.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int d) : fd(d) {}
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    void reset(int d) {
        if (fd >= 0)
            ::close(fd);
        fd = d;
    }
};

// The bytes of `from` into a new file `copy` with `mode`, `limit` bytes at most: 0 or the
// error (EEXIST: the name is taken; EFBIG: `from` holds more than that, and nothing is kept).
int copyBytes(const std::string& from, const std::string& copy, mode_t mode, std::size_t limit) {
    const Descriptor in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (in.fd < 0)
        return errno;
    std::string bytes;
    if (const int error = readUpTo(in.fd, limit + 1, bytes))
        return error;
    if (bytes.size() > limit)
        return EFBIG;
    const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0)
        return errno;
    int error = writeAll(out, bytes.data(), bytes.size());
    if (!error && ::fchmod(out, mode) != 0)
        error = errno;
    error = syncAndClose(out, error);
    if (error)
        ::unlink(copy.c_str());
    return error;
}

// Renames `from` to `to` unless `to` exists: 0 or the error (EEXIST: taken).
int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    // A file system that does not take the flag: the name is looked at first.
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0)
        return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// How the old bytes of a record were kept.
enum class KeptBy { Link, Copy, Moving };

// Keeps the bytes of `target` in the first free copy name: 0 or the error; `copy` names the
// copy. A hard link costs neither time nor room, however large the file. Without one, a file
// that fits the record's bound is copied, and a longer one (a copy of which could freeze the
// game and fill the disk) is itself moved to the copy name, so that the target is gone until
// the new record takes its name.
int keepBytes(const std::string& target, const struct stat& old, std::string& copy, KeptBy& by) {
    for (int n = 1;; ++n) {
        copy = copyName(target, n);
        by = KeptBy::Link;
        if (hardLink(target.c_str(), copy.c_str()) == 0)
            return 0;
        if (errno == EEXIST)
            continue;
        int error = EFBIG;
        if (old.st_size <= kMaxRecordBytes) {
            by = KeptBy::Copy;
            error = copyBytes(target, copy, old.st_mode & 0777, kMaxRecordBytes);
        }
        if (error == EFBIG) {
            by = KeptBy::Moving;
            error = renameNoReplace(target, copy);
        }
        if (error != EEXIST)
            return error;
    }
}

// Makes "<target>.tmp" anew. A name left there by an earlier run, whatever it is or points
// to, is removed first (a folder is not ours to remove), and the new file is made
// exclusively without following links, so the scores never land anywhere else. `taken`
// says that another user's file holds the name, which this user may not remove (a shared
// folder with the sticky bit). A name this user may not remove from a folder closed to it
// (its own file, left from when the folder was open) fails as the folder does.
int createTemporary(const std::string& temp, mode_t mode, int& fd, bool& taken) {
    struct stat st;
    int refused = 0;
    if (::lstat(temp.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(temp.c_str()) != 0) {
        if (errno == EPERM || errno == EACCES)
            refused = errno;
        taken = refused && st.st_uid != ::geteuid();
    }
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0)
        return 0;
    const int error = errno;
    if (error == EEXIST && ::lstat(temp.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return EISDIR;
    if (error == EEXIST && refused && !taken)
        return refused;
    return error;
}

// Writes `bytes` over the regular file `target`, still the one `old` describes, and cuts it
// to their length. Shorter bytes are padded with line feeds to the old length and flushed to
// the disk before the file is cut, so that a rewrite stopped between the two (a kill, a
// crash, a power loss) still reads whole: the reader takes trailing white space, where old
// bytes after the values would read as damage. `wrote` says whether any byte was written.
int overwrite(const std::string& target, const std::string& bytes, const struct stat& old, bool& wrote) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat now;
    int error = 0;
    if (::fstat(fd, &now) != 0)
        error = errno;
    else if (!S_ISREG(now.st_mode) || !sameFile(now, old))
        error = ESTALE;
    if (error) {
        ::close(fd);
        return error;
    }
    std::string padded = bytes;
    const bool cut = now.st_size > static_cast<off_t>(padded.size());
    if (cut)
        padded.append(static_cast<std::size_t>(now.st_size) - padded.size(), '\n');
    wrote = true;
    error = writeAll(fd, padded.data(), padded.size());
    if (!error)
        error = syncFile(fd);
    if (!error && cut) {
        error = truncateFile(fd, static_cast<off_t>(bytes.size()));
        if (!error)
            error = syncFile(fd);
    }
    const int closing = closeFile(fd);
    return error ? error : closing;
}

// Whether the file `target` holds `text` as the record reads it: the text, then line feeds
// only (the padding of a rewrite that was not cut).
bool holdsText(const std::string& target, const std::string& text) {
    const Descriptor fd(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    std::string bytes;
    if (fd.fd < 0 || readUpTo(fd.fd, static_cast<std::size_t>(kMaxRecordBytes) + text.size() + 1, bytes) != 0)
        return false;
    return bytes.compare(0, text.size(), text) == 0 &&
           std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), bytes.size())), bytes.end(),
                       [](char c) { return c == '\n'; });
}

// Rewrites the record `target` in place with `text`. A rewrite that fails after its first
// byte is written must not leave the caller unsure whether the play reached the file: the
// file is read back, and unless it holds the whole new text, the old bytes are put back.
int rewriteInPlace(const std::string& target, const std::string& text, const RecordRead& old, SaveOutcome& outcome) {
    bool wrote = false;
    const int error = overwrite(target, text, old.attributes, wrote);
    if (!error || !wrote)
        return error;
    if (holdsText(target, text)) {
        outcome.unfinishedError = error;
        return 0;
    }
    bool ignored = false;
    overwrite(target, old.bytes, old.attributes, ignored);
    return error;
}

// Adds the names of `path` (none for "" and ".") at the end of `names` or before them.
void appendNames(std::deque<std::string>& names, const std::string& path, bool atFront) {
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    if (atFront)
        names.insert(names.begin(), parts.begin(), parts.end());
    else
        names.insert(names.end(), parts.begin(), parts.end());
}

}

bool mayWrite(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

bool followLinks(const std::string& path, std::string& target, std::string& why) {
    const auto failed = [&why](int error) {
        why = std::strerror(error);
        return false;
    };
    target = path;
    if (path.empty())
        return true;
    // The walk starts where the path does; names are opened one by one from their folder.
    const auto startAt = [](const std::string& from, std::string& text) {
        const bool absolute = !from.empty() && from[0] == '/';
        text = absolute ? "/" : "";
        return ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    };
    std::string text;
    Descriptor folder(startAt(path, text));
    if (folder.fd < 0)
        return failed(errno);
    std::deque<std::string> names;
    appendNames(names, path, false);
    bool linked = false;
    int hops = 0;
    while (!names.empty()) {
        const std::string name = names.front();
        names.pop_front();
        // The rest of the path, as it is once the walk cannot go on (a name not there yet).
        const auto rest = [&] {
            std::string joined = text + name;
            for (const std::string& more : names)
                joined += "/" + more;
            return joined;
        };
        Descriptor here(::openat(folder.fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (here.fd < 0) {
            if (errno != ENOENT)
                return failed(errno);
            if (linked)
                target = rest();
            return true;
        }
        struct stat st;
        if (::fstat(here.fd, &st) != 0)
            return failed(errno);
        if (S_ISLNK(st.st_mode)) {
            if (++hops > kMaxLinkHops)
                return failed(ELOOP);
            struct stat holder;
            if (::fstat(folder.fd, &holder) != 0)
                return failed(errno);
            if (st.st_uid != ::geteuid() && st.st_uid != 0 && st.st_uid != holder.st_uid) {
                why = "\"" + text + name + "\" is a link of another user's in a folder not theirs";
                return false;
            }
            char buffer[PATH_MAX];
            const ssize_t length = ::readlinkat(here.fd, "", buffer, sizeof buffer);
            if (length < 0)
                return failed(errno);
            if (length == static_cast<ssize_t>(sizeof buffer))
                return failed(ENAMETOOLONG);
            const std::string link(buffer, static_cast<std::size_t>(length));
            if (link.empty())
                return failed(ENOENT);
            // A relative link goes on from the folder the link is in.
            if (link[0] == '/') {
                folder.reset(startAt(link, text));
                if (folder.fd < 0)
                    return failed(errno);
            }
            appendNames(names, link, true);
            linked = true;
            continue;
        }
        if (names.empty()) {
            if (linked)
                target = text + name;
            return true;
        }
        if (!S_ISDIR(st.st_mode))
            return failed(ENOTDIR);
        text += name + "/";
        folder.reset(here.fd);
        here.fd = -1;
    }
    // A path of folders alone ("/", "."): nothing to follow.
    if (linked)
        target = text.empty() ? "." : text;
    return true;
}

FolderLock::FolderLock(const std::string& file, bool exclusive, std::chrono::milliseconds patience,
                       const std::function<void()>& waiting) {
    mFd = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
        if (mError != EWOULDBLOCK || std::chrono::steady_clock::now() > giveUp)
            return;
        if (waiting && !told) {
            told = true;
            waiting();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

FolderLock::~FolderLock() {
    // Closing the folder releases the lock.
    if (mFd >= 0)
        ::close(mFd);
}

RecordRead readRecord(const std::string& target, int* values, int count) {
    RecordRead result;
    const auto unreadable = [&result](const std::string& reason) {
        result.state = RecordRead::State::Unreadable;
        result.reason = reason;
        return result;
    };
    const std::string notRegular = "it is not a regular file";
    // What it is, before it is opened: opening a device can do things of its own.
    struct stat st;
    if (::stat(target.c_str(), &st) != 0)
        return errno == ENOENT ? result : unreadable(std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        return unreadable(std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode))
        return unreadable(notRegular);
    const Descriptor fd(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.fd < 0)
        return errno == ENOENT ? result : unreadable(std::strerror(errno));
    if (::fstat(fd.fd, &result.attributes) != 0)
        return unreadable(std::strerror(errno));
    if (!S_ISREG(result.attributes.st_mode))
        return unreadable(notRegular);
    // One byte past the bound tells whether there is more, and whether the last value read
    // goes on past it.
    std::string& bytes = result.bytes;
    if (const int error = readUpTo(fd.fd, static_cast<std::size_t>(kMaxRecordBytes) + 1, bytes))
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

SaveOutcome writeRecord(const std::string& target, const std::string& text, const RecordRead* old, bool keepOld) {
    SaveOutcome outcome;
    outcome.temporary = target + ".tmp";
    const std::string& temp = outcome.temporary;
    const auto fail = [&outcome](SaveStep step, int error) {
        outcome.step = step;
        outcome.error = error;
        return outcome;
    };
    bool taken = false;
    // Where the folder is closed to us (or its temporary name is another's) but the file is
    // not, the file itself takes the text.
    const auto inPlaceOr = [&](SaveStep step, int error) {
        if (!old || keepOld || (error != EACCES && error != EPERM && !taken) || !mayWrite(target))
            return fail(step, error);
        outcome.inPlace = true;
        outcome.temporaryTaken = taken;
        const int inPlaceError = rewriteInPlace(target, text, *old, outcome);
        return inPlaceError ? fail(SaveStep::RewritingInPlace, inPlaceError) : outcome;
    };

    // Made with no more rights than the old file has, so that a private record is never
    // readable by others, not even for a moment.
    const mode_t mode = old ? (old->attributes.st_mode & 0777) : 0666;
    int fd = -1;
    if (const int error = createTemporary(temp, mode, fd, taken))
        return inPlaceOr(SaveStep::Creating, error);

    // The old file's owner and group (root saving another user's record), then its mode in
    // full, past the creation mask and what a change of owner clears.
    struct stat made;
    int error = ::fstat(fd, &made) != 0 ? errno : 0;
    if (!error && old && (made.st_uid != old->attributes.st_uid || made.st_gid != old->attributes.st_gid) &&
        ::fchown(fd, old->attributes.st_uid, old->attributes.st_gid) != 0) {
        error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return inPlaceOr(SaveStep::Owning, error);
    }
    if (!error && old && (made.st_mode & 0777) != mode && ::fchmod(fd, mode) != 0)
        error = errno;
    if (!error)
        error = writeAll(fd, text.data(), text.size());
    error = syncAndClose(fd, error);
    if (error) {
        ::unlink(temp.c_str());
        return fail(SaveStep::Writing, error);
    }

    KeptBy keptBy = KeptBy::Link;
    if (keepOld && old) {
        if ((error = keepBytes(target, old->attributes, outcome.copy, keptBy)) != 0) {
            ::unlink(temp.c_str());
            return fail(keptBy == KeptBy::Moving ? SaveStep::MovingAside : SaveStep::Copying, error);
        }
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        // The old file goes back under its name; a second name or a copy of it goes.
        if (keptBy == KeptBy::Moving)
            renameNoReplace(outcome.copy, target);
        else if (!outcome.copy.empty())
            ::unlink(outcome.copy.c_str());
        outcome.copy.clear();
        return fail(SaveStep::Renaming, error);
    }
    return outcome;
}

void setHardLinkForTests(int (*makeLink)(const char* from, const char* to)) { hardLink = makeLink ? makeLink : ::link; }

}
}
