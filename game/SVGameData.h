#pragma once

#include <OgrePrerequisites.h>

#include <chrono>
#include <string>

namespace Solvane {

class SVFrameListener;
namespace files {
class RecordPlace;
struct RecordRead;
}

// The one game record: the hand-over of the next scene, the current play, and the best and
// cumulative score of each stage, which live in "save.dat".
class SVGameData {
public:
    static constexpr int kStageCount = 5;

    // Created on first use and never deleted.
    static SVGameData* getSingleton();
    // The record, or null while nothing has used it yet.
    static SVGameData* getSingletonPtr();

    // Clears the current play and re-reads the save file.
    void load();
    // Records the current play's score for `stage` (0..4) and rewrites the save file.
    void saveResult(int stage);
    // As the game ends: the plays a failed save kept in memory are saved once more, waiting
    // some seconds for another game's save, and the log says how many are lost when that
    // fails too.
    void saveWaitingPlays();
    // The plays recorded since the last save that got through (those of a save that may have
    // got through included).
    int waitingPlays() const { return mWaitingPlays + mUnsurePlays; }

    // The file the scores live in; "save.dat" in the working directory unless a test moves it.
    static void setSaveFilePath(const std::string& path);
    static const std::string& saveFilePath();
    // Puts the record back into its just-created state (and reads the save file), for tests.
    void reset();

    SVFrameListener* nextListener;
    Ogre::Real playTime;
    int score;
    int totalScore[kStageCount];
    int bestScore[kStageCount];
    int energyChain;
    Ogre::Real energyChainTime;
    bool highQuality;

private:
    SVGameData();

    // Reads the record at `place` into the scores: what it holds, merged with the plays not yet
    // saved. When it cannot be read, `mUnreadableReason` says why and the scores stay.
    files::RecordRead readFile(const files::RecordPlace& place);
    // The plays of a save whose outcome is unknown are in the file when it holds exactly that
    // save's text, and wait again otherwise.
    void settleUnsureSave(const files::RecordRead& read);
    struct SaveFailure;
    // Saves what the record holds, with the plays waiting in memory, waiting `patience` at most
    // for another game's save; false, with why, when they still wait.
    bool writeWaitingPlays(SaveFailure& failure, std::chrono::milliseconds patience);

    // Why "save.dat" could not be read, or empty. Once set, the scores live in memory only
    // for the rest of the process: a later save would overwrite what was never read.
    std::string mUnreadableReason;
    // The plays recorded since the last save that got through, in the order of the file: the
    // best of them (INT_MIN: none) and the sum, stage by stage. Every load and save merges
    // them into what the file holds, so that a failed save loses nothing and a later one
    // writes them, and another game's saves in the same folder count too.
    int mPending[2 * kStageCount];
    int mWaitingPlays = 0;
    // A save that failed where it cannot be told whether its text reached the file: that text,
    // and the plays it held (kept as mPending is), until a read of the file tells.
    std::string mUnsureText;
    int mUnsure[2 * kStageCount];
    int mUnsurePlays = 0;
    SVGameData(const SVGameData&) = delete;
    SVGameData& operator=(const SVGameData&) = delete;
};

}
