#include "game/files/RecordFile.h"

#include "game/files/FileWriting.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <istream>
#include <streambuf>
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

// Reads a file through its descriptor, `limit` bytes at most, and remembers why a read
// failed, which a stream on its own would report only as its end.
class DescriptorBuffer : public std::streambuf {
public:
    DescriptorBuffer(int fd, long limit) : mFd(fd), mLeft(limit) {}
    int error() const { return mError; }
    bool limitReached() const { return mLeft == 0; }
    // The line (from 1) of the byte after the last one served.
    int nextLine() const { return mLineFeeds + 1; }

protected:
    int_type underflow() override {
        for (;;) {
            if (mLeft == 0)
                return traits_type::eof();
            const std::size_t want = std::min<std::size_t>(sizeof mBuffer, static_cast<std::size_t>(mLeft));
            const ssize_t got = ::read(mFd, mBuffer, want);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                if (got < 0)
                    mError = errno;
                return traits_type::eof();
            }
            mLeft -= got;
            mLineFeeds += static_cast<int>(std::count(mBuffer, mBuffer + got, '\n'));
            setg(mBuffer, mBuffer, mBuffer + got);
            return traits_type::to_int_type(mBuffer[0]);
        }
    }

private:
    int mFd;
    long mLeft;
    int mError = 0;
    int mLineFeeds = 0;
    char mBuffer[4096];
};

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string copyName(const std::string& target, int n) {
    return n == 1 ? target + ".bad" : target + ".bad." + std::to_string(n);
}

// The bytes of `from` into a new file `copy` with `mode`; 0 or the error (EEXIST: the name
// is taken).
int copyBytes(const std::string& from, const std::string& copy, mode_t mode) {
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return errno;
    const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int error = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            error = errno;
        if (got <= 0)
            break;
        if ((error = writeAll(out, buffer, static_cast<std::size_t>(got))) != 0)
            break;
    }
    ::close(in);
    if (!error && ::fchmod(out, mode) != 0)
        error = errno;
    error = syncAndClose(out, error);
    if (error)
        ::unlink(copy.c_str());
    return error;
}

// Keeps the bytes of `target` in the first free copy name; a hard link costs neither time
// nor room, however large the file. 0 or the error; `copy` names the copy.
int keepBytes(const std::string& target, mode_t mode, std::string& copy) {
    for (int n = 1;; ++n) {
        copy = copyName(target, n);
        if (hardLink(target.c_str(), copy.c_str()) == 0)
            return 0;
        if (errno == EEXIST)
            continue;
        // A file system without hard links, or one that refuses ours: the bytes by hand.
        const int error = copyBytes(target, copy, mode);
        if (error != EEXIST)
            return error;
    }
}

// Makes "<target>.tmp" anew. A name left there by an earlier run, whatever it is or points
// to, is removed first (a folder is not ours to remove), and the new file is made
// exclusively without following links, so the scores never land anywhere else.
int createTemporary(const std::string& temp, mode_t mode, int& fd) {
    struct stat st;
    if (::lstat(temp.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        ::unlink(temp.c_str());
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0)
        return 0;
    const int error = errno;
    if (error == EEXIST && ::lstat(temp.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return EISDIR;
    return error;
}

// Rewrites the regular file `target`, still the one `old` describes, with `text`. A shorter
// text is padded with line feeds to the old length before the file is cut to it, so that a
// rewrite stopped between the two (a kill, a crash) still reads whole: the reader takes
// trailing white space, where old bytes after the values would read as damage.
int rewriteInPlace(const std::string& target, const std::string& text, const struct stat& old) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat now;
    int error = 0;
    if (::fstat(fd, &now) != 0)
        error = errno;
    else if (!S_ISREG(now.st_mode) || !sameFile(now, old))
        error = ESTALE;
    if (!error) {
        std::string padded = text;
        if (now.st_size > static_cast<off_t>(padded.size()))
            padded.append(static_cast<std::size_t>(now.st_size) - padded.size(), '\n');
        error = writeAll(fd, padded.data(), padded.size());
    }
    if (!error && ::ftruncate(fd, static_cast<off_t>(text.size())) != 0)
        error = errno;
    return syncAndClose(fd, error);
}

}

bool mayWrite(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

bool followLinks(const std::string& path, std::string& target, std::string& why) {
    const auto failed = [&why](int error) {
        why = std::strerror(error);
        return false;
    };
    target = path;
    for (int hops = 0; hops <= kMaxLinkHops; ++hops) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0)
            return errno == ENOENT ? true : failed(errno);
        if (!S_ISLNK(st.st_mode))
            return true;
        struct stat folder;
        if (::stat(folderOf(target).c_str(), &folder) != 0)
            return failed(errno);
        if (st.st_uid != ::geteuid() && st.st_uid != folder.st_uid) {
            why = "\"" + target + "\" is a link of another user's in a folder not theirs";
            return false;
        }
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(target.c_str(), buffer, sizeof buffer);
        if (length < 0)
            return failed(errno);
        if (length == static_cast<ssize_t>(sizeof buffer))
            return failed(ENAMETOOLONG);
        const std::string link(buffer, static_cast<std::size_t>(length));
        const std::size_t slash = target.rfind('/');
        // A relative link is relative to the folder the link is in.
        if (link.empty() || link[0] == '/' || slash == std::string::npos)
            target = link;
        else
            target = target.substr(0, slash + 1) + link;
    }
    return failed(ELOOP);
}

FolderLock::FolderLock(const std::string& file, bool exclusive, std::chrono::milliseconds patience) {
    mFd = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (mFd < 0) {
        mError = errno;
        return;
    }
    const int operation = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const auto giveUp = std::chrono::steady_clock::now() + patience;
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
    const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? result : unreadable(std::strerror(errno));
    if (::fstat(fd, &result.attributes) != 0 || !S_ISREG(result.attributes.st_mode)) {
        const int error = errno;
        ::close(fd);
        return unreadable(S_ISREG(result.attributes.st_mode) ? std::strerror(error) : notRegular);
    }
    DescriptorBuffer buffer(fd, kMaxRecordBytes);
    std::istream in(&buffer);
    result.reading = rules::readSaveValues(in, values, count);
    ::close(fd);
    if (buffer.error())
        return unreadable(std::strerror(buffer.error()));
    // The reader took everything up to the bound when it did not stop at damage before it.
    if (buffer.limitReached() && result.attributes.st_size > kMaxRecordBytes && result.reading.badLine == 0)
        result.reading.badLine = buffer.nextLine();
    result.state = RecordRead::State::Read;
    return result;
}

SaveOutcome writeRecord(const std::string& target, const std::string& text, const struct stat* old, bool keepOld) {
    SaveOutcome outcome;
    outcome.temporary = target + ".tmp";
    const std::string& temp = outcome.temporary;
    const auto fail = [&outcome](SaveStep step, int error) {
        outcome.step = step;
        outcome.error = error;
        return outcome;
    };
    // Where the folder is closed to us but the file is not, the file itself takes the text.
    const auto inPlaceOr = [&](SaveStep step, int error) {
        if (!old || keepOld || (error != EACCES && error != EPERM) || !mayWrite(target))
            return fail(step, error);
        outcome.inPlace = true;
        const int inPlaceError = rewriteInPlace(target, text, *old);
        return inPlaceError ? fail(SaveStep::RewritingInPlace, inPlaceError) : outcome;
    };

    // Made with no more rights than the old file has, so that a private record is never
    // readable by others, not even for a moment.
    const mode_t mode = old ? (old->st_mode & 0777) : 0666;
    int fd = -1;
    if (const int error = createTemporary(temp, mode, fd))
        return inPlaceOr(SaveStep::Creating, error);

    // The old file's owner and group (root saving another user's record), then its mode in
    // full, past the creation mask and what a change of owner clears.
    struct stat made;
    int error = ::fstat(fd, &made) != 0 ? errno : 0;
    if (!error && old && (made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
        ::fchown(fd, old->st_uid, old->st_gid) != 0) {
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

    if (keepOld && old) {
        if ((error = keepBytes(target, mode, outcome.copy)) != 0) {
            ::unlink(temp.c_str());
            return fail(SaveStep::Copying, error);
        }
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        if (!outcome.copy.empty())
            ::unlink(outcome.copy.c_str());
        outcome.copy.clear();
        return fail(SaveStep::Renaming, error);
    }
    return outcome;
}

void setHardLinkForTests(int (*makeLink)(const char* from, const char* to)) { hardLink = makeLink ? makeLink : ::link; }

}
}
