#include "game/SVGameData.h"

#include "game/files/FolderLock.h"
#include "game/files/RecordFile.h"
#include "game/files/RecordPlace.h"
#include "game/rules/SaveFile.h"
#include "game/rules/TerminalText.h"

#include <OgreLogManager.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <iostream>
#include <string>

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

// How long a load waits for another game's save before it reads without the lock (a save
// replaces the file whole, or rewrites it in place in a moment), and how long a save waits
// before it leaves its play for a later one: never long enough to freeze the window.
const std::chrono::milliseconds kLoadPatience(250);
const std::chrono::milliseconds kSavePatience(500);
// As the game ends no frame is drawn any more: the last save may wait for another game's
// save much longer, and says so.
const std::chrono::milliseconds kEndPatience(10000);

SVGameData* instance = nullptr;

}

// Why a save did not get through: the sentence said as it fails, and the cause alone, which
// the count of plays lost as the game ends gives.
struct SVGameData::SaveFailure {
    std::string message;
    std::string cause;

    // The file is there but refused: the plays wait in memory, as they do for any failure.
    static SaveFailure keptInMemory(const std::string& why) {
        return {"The scores of this play are kept in memory only: " + quoted(savePath()) + " " + why,
                quoted(savePath()) + " " + why};
    }
    static SaveFailure untilLater(const std::string& sentence, const std::string& cause) {
        return {sentence + "; the scores of this play are kept in memory until a later save", cause};
    }
    static SaveFailure step(const std::string& what, const std::string& path, const std::string& why) {
        const std::string cause = what + " " + quoted(path) + " failed (" + why + ")";
        return untilLater("Could not save the scores to " + quoted(savePath()) + ": " + cause, cause);
    }
    static SaveFailure step(const files::SaveOutcome& outcome, const std::string& target) {
        const std::string why = std::strerror(outcome.error);
        switch (outcome.step) {
        case files::SaveStep::Creating:
            return step("creating", outcome.made, why);
        case files::SaveStep::Owning:
            return step("giving the owner of " + quoted(target) + " to", outcome.temporary, why);
        case files::SaveStep::Writing:
            return step("writing", outcome.made, why);
        case files::SaveStep::Copying:
            return step("copying " + quoted(target) + " to", outcome.copy, why);
        case files::SaveStep::MovingAside:
            return step("moving " + quoted(target) + " aside to", outcome.copy, why);
        case files::SaveStep::Renaming:
            return step("renaming " + quoted(outcome.temporary) + " to", target, why);
        case files::SaveStep::RewritingInPlace:
            return step("rewriting in place", target, why);
        }
        return step("saving", target, why);
    }
};

SVGameData* SVGameData::getSingleton() {
    if (!instance)
        instance = new SVGameData();
    return instance;
}

SVGameData* SVGameData::getSingletonPtr() { return instance; }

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
    mUnsureText.clear();
    mUnsurePlays = 0;
    load();
}

void SVGameData::settleUnsureSave(const files::RecordRead& read) {
    if (mUnsurePlays == 0)
        return;
    if (read.state != files::RecordRead::State::Read || !rules::holdsSaveText(read.bytes, mUnsureText)) {
        for (int i = 0; i < kValueCount; ++i)
            mPending[i] = merged(i, mPending[i], mUnsure[i]);
        mWaitingPlays += mUnsurePlays;
    }
    mUnsureText.clear();
    mUnsurePlays = 0;
}

files::RecordRead SVGameData::readFile(const files::RecordPlace& place) {
    // A value the file cannot give keeps what the record holds, which has the pending
    // plays in it already.
    int values[kValueCount];
    toFileOrder(bestScore, totalScore, values);
    int fileValues[kValueCount];
    const files::RecordRead read = files::readRecord(place, fileValues, kValueCount);
    if (read.state == files::RecordRead::State::Unreadable) {
        mUnreadableReason = read.reason;
        return read;
    }
    settleUnsureSave(read);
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
    files::RecordPlace place;
    std::string why;
    if (!files::followLinks(savePath(), place, why)) {
        mUnreadableReason = why;
    } else {
        const files::FolderLock lock(place, false, kLoadPatience);
        readFile(place);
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
    SaveFailure failure;
    if (!writeWaitingPlays(failure, kSavePatience))
        logRecord(failure.message);
}

void SVGameData::saveWaitingPlays() {
    SaveFailure failure;
    if (waitingPlays() == 0 || writeWaitingPlays(failure, kEndPatience))
        return;
    const bool one = waitingPlays() == 1;
    logRecord(std::to_string(waitingPlays()) + (one ? " play was" : " plays were") + " not saved to " +
              quoted(savePath()) + " and " + (one ? "is" : "are") + " lost as the game ends (" + failure.cause + ")");
}

bool SVGameData::writeWaitingPlays(SaveFailure& failure, std::chrono::milliseconds patience) {
    const auto failed = [&failure](const SaveFailure& why) {
        failure = why;
        return false;
    };
    if (!mUnreadableReason.empty())
        return failed(SaveFailure::keptInMemory("could not be read (" + mUnreadableReason + ")"));

    // Through a link, the file it points to is rewritten, with the temporary file beside it.
    files::RecordPlace place;
    std::string why;
    if (!files::followLinks(savePath(), place, why))
        return failed(SaveFailure::step("following the link", savePath(), why));

    // Under the lock the file is read again, so that what another game saved since this one
    // read it stays, with this play added. While another game holds it, that game may be
    // writing the temporary file: nothing is written nor removed until a later save.
    const auto waiting = [patience] {
        if (patience >= kEndPatience)
            logRecord("Waiting for the lock on the folder of " + quoted(savePath()) +
                      ": another game is saving there (at most " + std::to_string(patience.count() / 1000) + " s)");
    };
    const files::FolderLock lock(place, true, patience, waiting);
    if (lock.busy()) {
        const std::string cause = "another game is saving there";
        return failed(SaveFailure::untilLater("Could not lock the folder of " + quoted(savePath()) + ": " + cause, cause));
    }
    if (!lock.held())
        logRecord("Could not lock the folder of " + quoted(savePath()) + " (" + std::strerror(lock.error()) +
                  "): the scores are saved without the lock");
    const files::RecordRead read = readFile(place);
    if (read.state == files::RecordRead::State::Unreadable)
        return failed(SaveFailure::keptInMemory("could not be read (" + mUnreadableReason + ")"));
    const files::RecordRead* old = read.state == files::RecordRead::State::Read ? &read : nullptr;

    int values[kValueCount];
    toFileOrder(bestScore, totalScore, values);
    // A file that did not read whole would lose for good what was not read: its bytes are
    // kept beside it first.
    const int badLine = old ? read.reading.badLine : 0;
    const std::string text = rules::saveFileText(values, kValueCount);
    const files::SaveOutcome outcome = files::writeRecord(place, lock, text, old, badLine != 0);
    // Refused while its owner keeps it read-only, or while this user may not write it (it is
    // another user's): the plays wait in memory until a save gets through.
    if (outcome.refusal == rules::SaveRefusal::ReadOnly)
        return failed(SaveFailure::keptInMemory("is read-only"));
    if (outcome.refusal == rules::SaveRefusal::NotThisUsers)
        return failed(SaveFailure::keptInMemory("may not be written by this user (" +
                                                std::string(std::strerror(outcome.error)) + ")"));
    if (outcome.unknown) {
        // Until a read tells, these plays are neither saved nor waiting as the others are.
        mUnsureText = text;
        std::copy(mPending, mPending + kValueCount, mUnsure);
        mUnsurePlays = mWaitingPlays;
        for (int i = 0; i < kValueCount; ++i)
            mPending[i] = isBest(i) ? INT_MIN : 0;
        mWaitingPlays = 0;
    }
    if (!outcome.written())
        return failed(SaveFailure::step(outcome, place.path()));
    if (outcome.temporaryTaken && outcome.way == rules::SaveWay::InPlace)
        logRecord(quoted(outcome.temporary) + " is another user's file, which this user may not replace: " +
                  quoted(savePath()) + " is rewritten in place instead");
    if (outcome.temporaryTaken && outcome.way == rules::SaveWay::Direct)
        logRecord(quoted(outcome.temporary) + " is another user's file, which this user may not replace: " +
                  quoted(savePath()) + " is made without it");
    if (outcome.unfinishedError)
        logRecord("The scores of this play are in " + quoted(savePath()) + ", but finishing its rewrite failed (" +
                  std::strerror(outcome.unfinishedError) + "): they may not be on the disk yet");
    if (!outcome.copy.empty())
        logRecord(quoted(savePath()) + " could not be read from line " + std::to_string(badLine) +
                  " on; its old bytes are kept in " + quoted(outcome.copy));
    for (int i = 0; i < kValueCount; ++i)
        mPending[i] = isBest(i) ? INT_MIN : 0;
    mWaitingPlays = 0;
    return true;
}

}
