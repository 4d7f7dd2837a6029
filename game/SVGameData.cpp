#include "game/SVGameData.h"

#include "game/files/RecordFile.h"
#include "game/rules/SaveFile.h"
#include "game/rules/TerminalText.h"

#include <OgreLogManager.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <iostream>
#include <string>
#include <sys/stat.h>

namespace Solvane {

namespace {

constexpr int kValueCount = 2 * SVGameData::kStageCount;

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

bool isBest(int index) { return index % 2 == 0; }

// One value of the file with the plays not yet in it: the larger best, the sum of totals.
int merged(int index, int fileValue, int pending) {
    return isBest(index) ? std::max(fileValue, pending) : saturatingAdd(fileValue, pending);
}

// What happens to the scores is never silent: the log (and with it the terminal) says it.
// Before the engine's log exists, the terminal alone.
void logRecord(const std::string& message) {
    if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr())
        log->logMessage(message, Ogre::LML_CRITICAL);
    else
        std::cerr << rules::terminalSafe(message) << std::endl;
}

const char* const kKeptUntilLater = "; the scores of this play are kept in memory until a later save";

// How long a load waits for another game's save before it reads without the lock (a save
// replaces the file whole, or rewrites it in place in a moment), and how long a save waits
// before it leaves its play for a later one: never long enough to freeze the window.
const std::chrono::milliseconds kLoadPatience(250);
const std::chrono::milliseconds kSavePatience(500);

void reportSaveFailure(const std::string& what, const std::string& path, const std::string& why) {
    logRecord("Could not save the scores to " + quoted(savePath()) + ": " + what + " " + quoted(path) + " failed (" +
              why + ")" + kKeptUntilLater);
}

void reportSaveFailure(const std::string& what, const std::string& path, int error) {
    reportSaveFailure(what, path, std::string(std::strerror(error)));
}

void reportSaveFailure(const files::SaveOutcome& outcome, const std::string& target) {
    switch (outcome.step) {
    case files::SaveStep::Creating:
        return reportSaveFailure("creating", outcome.temporary, outcome.error);
    case files::SaveStep::Owning:
        return reportSaveFailure("giving the owner of " + quoted(target) + " to", outcome.temporary, outcome.error);
    case files::SaveStep::Writing:
        return reportSaveFailure("writing", outcome.temporary, outcome.error);
    case files::SaveStep::Copying:
        return reportSaveFailure("copying " + quoted(target) + " to", outcome.copy, outcome.error);
    case files::SaveStep::Renaming:
        return reportSaveFailure("renaming " + quoted(outcome.temporary) + " to", target, outcome.error);
    case files::SaveStep::RewritingInPlace:
        return reportSaveFailure("rewriting in place", target, outcome.error);
    }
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
    for (int i = 0; i < kValueCount; ++i)
        mPending[i] = isBest(i) ? INT_MIN : 0;
    mWaitingPlays = 0;
    load();
}

files::RecordRead SVGameData::readFile(const std::string& target) {
    // A value the file cannot give keeps what the record holds, which has the pending
    // plays in it already.
    int values[kValueCount];
    toFileOrder(bestScore, totalScore, values);
    int fileValues[kValueCount];
    const files::RecordRead read = files::readRecord(target, fileValues, kValueCount);
    if (read.state == files::RecordRead::State::Unreadable) {
        mUnreadableReason = read.reason;
        return read;
    }
    // Only a missing file means no record yet: it reads as zeros.
    const bool missing = read.state == files::RecordRead::State::Missing;
    const int given = missing ? kValueCount : read.reading.read;
    for (int i = 0; i < given; ++i)
        values[i] = merged(i, missing ? 0 : fileValues[i], mPending[i]);
    fromFileOrder(values, bestScore, totalScore);
    return read;
}

void SVGameData::load() {
    playTime = 0;
    energyChainTime = 0;
    score = 0;
    energyChain = 0;
    if (!mUnreadableReason.empty())
        return;

    // A file that is there but cannot be read keeps the scores the record holds, and this
    // process never writes it.
    std::string target;
    std::string why;
    if (!files::followLinks(savePath(), target, why)) {
        mUnreadableReason = why;
    } else {
        const files::FolderLock lock(target, false, kLoadPatience);
        readFile(target);
    }
    if (!mUnreadableReason.empty())
        logRecord("Could not read the scores from " + quoted(savePath()) + " (" + mUnreadableReason +
                  "): they are kept in memory only until the game ends, and the file is left as it is");
}

void SVGameData::saveResult(int stage) {
    if (stage < 0 || stage >= kStageCount)
        return;
    if (score > bestScore[stage])
        bestScore[stage] = score;
    totalScore[stage] = saturatingAdd(totalScore[stage], score);
    mPending[2 * stage] = std::max(mPending[2 * stage], score);
    mPending[2 * stage + 1] = saturatingAdd(mPending[2 * stage + 1], score);
    ++mWaitingPlays;
    writeWaitingPlays();
}

void SVGameData::saveWaitingPlays() {
    if (mWaitingPlays == 0 || (mUnreadableReason.empty() && writeWaitingPlays()))
        return;
    logRecord(std::to_string(mWaitingPlays) + (mWaitingPlays == 1 ? " play was" : " plays were") +
              " not saved to " + quoted(savePath()) + " and " + (mWaitingPlays == 1 ? "is" : "are") +
              " lost as the game ends");
}

bool SVGameData::writeWaitingPlays() {
    const auto keptInMemory = [](const std::string& why) {
        logRecord("The scores of this play are kept in memory only: " + quoted(savePath()) + " " + why);
        return false;
    };
    if (!mUnreadableReason.empty())
        return keptInMemory("could not be read (" + mUnreadableReason + ")");

    // Through a link, the file it points to is rewritten, with the temporary file beside it.
    std::string target;
    std::string why;
    if (!files::followLinks(savePath(), target, why)) {
        reportSaveFailure("following the link", savePath(), why);
        return false;
    }

    // Under the lock the file is read again, so that what another game saved since this one
    // read it stays, with this play added. While another game holds it, that game may be
    // writing the temporary file: nothing is written nor removed until a later save.
    const files::FolderLock lock(target, true, kSavePatience);
    if (lock.busy()) {
        logRecord("Could not lock the folder of " + quoted(savePath()) + ": another game is saving there" +
                  kKeptUntilLater);
        return false;
    }
    if (!lock.held())
        logRecord("Could not lock the folder of " + quoted(savePath()) + " (" + std::strerror(lock.error()) +
                  "): the scores are saved without the lock");
    const files::RecordRead read = readFile(target);
    if (read.state == files::RecordRead::State::Unreadable)
        return keptInMemory("could not be read (" + mUnreadableReason + ")");
    const struct stat* old = read.state == files::RecordRead::State::Read ? &read.attributes : nullptr;
    // Refused while its owner keeps it read-only, or while this user may not write it (it is
    // another user's): the plays wait in memory until a save gets through.
    if (old && !(old->st_mode & S_IWUSR))
        return keptInMemory("is read-only");
    if (old && !files::mayWrite(target) && errno == EACCES)
        return keptInMemory("may not be written by this user (" + std::string(std::strerror(EACCES)) + ")");

    int values[kValueCount];
    toFileOrder(bestScore, totalScore, values);
    // A file that did not read whole would lose for good what was not read: its bytes are
    // kept beside it first.
    const int badLine = old ? read.reading.badLine : 0;
    const files::SaveOutcome outcome =
        files::writeRecord(target, rules::saveFileText(values, kValueCount), old, badLine != 0);
    if (outcome.error) {
        reportSaveFailure(outcome, target);
        return false;
    }
    if (!outcome.copy.empty())
        logRecord(quoted(savePath()) + " could not be read from line " + std::to_string(badLine) +
                  " on; its old bytes are kept in " + quoted(outcome.copy));
    for (int i = 0; i < kValueCount; ++i)
        mPending[i] = isBest(i) ? INT_MIN : 0;
    mWaitingPlays = 0;
    return true;
}

}
