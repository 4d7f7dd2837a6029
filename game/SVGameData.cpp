#include "game/SVGameData.h"

#include "game/rules/SaveFile.h"
#include "game/rules/TerminalText.h"

#include <OgreLogManager.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Solvane {

namespace {

// As many links as the system itself follows before it gives up with ELOOP.
const int kMaxLinkHops = 40;

std::string& savePath() {
    static std::string path = "save.dat";
    return path;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Totals grow over every play ever recorded: clamp rather than wrap.
int saturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX)
        return INT_MAX;
    if (sum < INT_MIN)
        return INT_MIN;
    return static_cast<int>(sum);
}

// Scores in the order of the file: best then total, stage by stage.
void toFileOrder(const int* best, const int* total, int* values) {
    for (int i = 0; i < SVGameData::kStageCount; ++i) {
        values[2 * i] = best[i];
        values[2 * i + 1] = total[i];
    }
}

void fromFileOrder(const int* values, int* best, int* total) {
    for (int i = 0; i < SVGameData::kStageCount; ++i) {
        best[i] = values[2 * i];
        total[i] = values[2 * i + 1];
    }
}

// What happens to the scores is never silent: the log (and with it the terminal) says it.
// Before the engine's log exists, the terminal alone.
void logRecord(const std::string& message) {
    if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr())
        log->logMessage(message, Ogre::LML_CRITICAL);
    else
        std::cerr << rules::terminalSafe(message) << std::endl;
}

void reportSaveFailure(const std::string& what, const std::string& path, int error) {
    logRecord("Could not save the scores to " + quoted(savePath()) + ": " + what + " " + quoted(path) +
              " failed (" + std::strerror(error) + ")");
}

// The file `path` names with its links followed. It need not exist: saving through a link
// that points nowhere yet creates the file it points to.
bool followLinks(const std::string& path, std::string& target, int& error) {
    target = path;
    for (int hops = 0; hops <= kMaxLinkHops; ++hops) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return true;
            error = errno;
            return false;
        }
        if (!S_ISLNK(st.st_mode))
            return true;
        char buffer[PATH_MAX];
        const ssize_t length = readlink(target.c_str(), buffer, sizeof buffer);
        if (length < 0) {
            error = errno;
            return false;
        }
        if (length == static_cast<ssize_t>(sizeof buffer)) {
            error = ENAMETOOLONG;
            return false;
        }
        const std::string link(buffer, static_cast<std::size_t>(length));
        const std::size_t slash = target.rfind('/');
        // A relative link is relative to the folder the link is in.
        if (link.empty() || link[0] == '/' || slash == std::string::npos)
            target = link;
        else
            target = target.substr(0, slash + 1) + link;
    }
    error = ELOOP;
    return false;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Flushes `fd` to the disk and closes it; 0, or the first error.
int syncAndClose(int fd, int error) {
    if (!error && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    return error;
}

// Copies the bytes of `from` into the first of "<from>.bad", "<from>.bad.2", ... that does
// not exist yet, so that an earlier kept copy is never overwritten, and gives the copy `mode`.
// 0 or the error; `copy` names the copy (or the one that failed).
int keepCopy(const std::string& from, mode_t mode, std::string& copy) {
    copy = from + ".bad";
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    int out = -1;
    for (int n = 2; out < 0; ++n) {
        out = open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0 && errno != EEXIST) {
            const int error = errno;
            close(in);
            return error;
        }
        if (out < 0)
            copy = from + ".bad." + std::to_string(n);
    }
    int error = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || !writeAll(out, buffer, static_cast<std::size_t>(got > 0 ? got : 0))) {
            error = errno ? errno : EIO;
            break;
        }
        if (got == 0)
            break;
    }
    close(in);
    if (!error && fchmod(out, mode) != 0)
        error = errno;
    error = syncAndClose(out, error);
    if (error)
        unlink(copy.c_str());
    return error;
}

}

SVGameData* SVGameData::getSingleton() {
    static SVGameData* instance = new SVGameData();
    return instance;
}

void SVGameData::setSaveFilePath(const std::string& path) { savePath() = path; }

const std::string& SVGameData::saveFilePath() { return savePath(); }

SVGameData::SVGameData() { reset(); }

void SVGameData::reset() {
    nextListener = nullptr;
    playTime = 0;
    energyChainTime = 0;
    score = 0;
    energyChain = 0;
    highQuality = false;
    for (int i = 0; i < kStageCount; ++i) {
        totalScore[i] = 0;
        bestScore[i] = 0;
    }
    mUnreadableReason.clear();
    mHeldInMemory = false;
    mUnreadLine = 0;
    load();
}

void SVGameData::load() {
    playTime = 0;
    energyChainTime = 0;
    score = 0;
    energyChain = 0;
    if (!mUnreadableReason.empty() || mHeldInMemory)
        return;

    // Only a missing file means no record yet. One that is there but cannot be read keeps the
    // scores the record holds, and this process never writes it.
    const std::string& path = savePath();
    int error = 0;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
    } else {
        struct stat st;
        if (fstat(fd, &st) != 0)
            error = errno;
        else if (S_ISDIR(st.st_mode))
            error = EISDIR;
        close(fd);
    }
    if (error == ENOENT) {
        for (int i = 0; i < kStageCount; ++i) {
            bestScore[i] = 0;
            totalScore[i] = 0;
        }
        mUnreadLine = 0;
        return;
    }

    int values[2 * kStageCount];
    toFileOrder(bestScore, totalScore, values);
    rules::SaveReading reading;
    if (!error) {
        errno = 0;
        std::ifstream in(path, std::ios::binary);
        if (!in.is_open()) {
            error = errno ? errno : EIO;
        } else {
            reading = rules::readSaveValues(in, values, 2 * kStageCount);
            if (in.bad())
                error = EIO;
        }
    }
    if (error) {
        mUnreadableReason = std::string("could not be read (") + std::strerror(error) + ")";
        logRecord("Could not read the scores from " + quoted(path) + " (" + std::strerror(error) +
                  "): they are kept in memory only until the game ends, and the file is left as it is");
        return;
    }
    fromFileOrder(values, bestScore, totalScore);
    mUnreadLine = reading.badLine;
}

void SVGameData::saveResult(int stage) {
    if (stage < 0 || stage >= kStageCount)
        return;
    if (score > bestScore[stage])
        bestScore[stage] = score;
    totalScore[stage] = saturatingAdd(totalScore[stage], score);

    if (!mUnreadableReason.empty()) {
        logRecord("The scores of this play are kept in memory only: " + quoted(savePath()) + " " +
                  mUnreadableReason);
        return;
    }

    // Through a link, the file it points to is rewritten, with the temporary file beside it.
    std::string target;
    int error = 0;
    if (!followLinks(savePath(), target, error)) {
        reportSaveFailure("following the link", savePath(), error);
        return;
    }
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) {
        reportSaveFailure("reading the attributes of", target, errno);
        return;
    }
    const bool regular = exists && S_ISREG(old.st_mode);
    if (regular && !(old.st_mode & S_IWUSR)) {
        mHeldInMemory = true;
        logRecord("The scores of this play are kept in memory only: " + quoted(savePath()) + " is read-only");
        return;
    }
    const mode_t mode = regular ? (old.st_mode & 0777) : 0;

    int values[2 * kStageCount];
    toFileOrder(bestScore, totalScore, values);
    const std::string text = rules::saveFileText(values, 2 * kStageCount);

    // Write beside the old file and rename over it, so a failed write never costs the
    // scores already saved.
    const std::string temp = target + ".tmp";
    // Made with no more rights than the old file has, so that a private record is never
    // readable by others, not even for a moment.
    const int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, regular ? mode : 0666);
    if (out < 0) {
        reportSaveFailure("creating", temp, errno);
        return;
    }
    if (!writeAll(out, text.data(), text.size()))
        error = errno;
    // The old file's mode in full, past the creation mask; given only to a file of our own
    // (a stale temporary name may lead anywhere, a device included).
    struct stat made;
    if (!error && regular && fstat(out, &made) == 0 && S_ISREG(made.st_mode) && (made.st_mode & 0777) != mode &&
        fchmod(out, mode) != 0)
        error = errno;
    error = syncAndClose(out, error);
    if (error) {
        reportSaveFailure("writing", temp, error);
        unlink(temp.c_str());
        return;
    }

    // A file that did not read whole would lose for good what was not read: its bytes are
    // kept beside it first.
    std::string copy;
    if (mUnreadLine && regular) {
        error = keepCopy(target, mode, copy);
        if (error) {
            reportSaveFailure("copying " + quoted(target) + " to", copy, error);
            unlink(temp.c_str());
            return;
        }
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        reportSaveFailure("renaming " + quoted(temp) + " to", target, error);
        unlink(temp.c_str());
        if (!copy.empty())
            unlink(copy.c_str());
        return;
    }
    if (!copy.empty())
        logRecord(quoted(savePath()) + " could not be read from line " + std::to_string(mUnreadLine) +
                  " on; its old bytes are kept in " + quoted(copy));
    mUnreadLine = 0;
    mHeldInMemory = false;
}

}
