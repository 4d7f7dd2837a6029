#pragma once

#include <OgrePrerequisites.h>

#include <string>

namespace Solvane {

class SVFrameListener;

// The one game record: the hand-over of the next scene, the current play, and the best and
// cumulative score of each stage, which live in "save.dat".
class SVGameData {
public:
    static constexpr int kStageCount = 5;

    // Created on first use and never deleted.
    static SVGameData* getSingleton();
    static SVGameData* getSingletonPtr() { return getSingleton(); }

    // Clears the current play and re-reads the save file.
    void load();
    // Records the current play's score for `stage` (0..4) and rewrites the save file.
    void saveResult(int stage);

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

    // Why "save.dat" could not be read, or empty. Once set, the scores live in memory only
    // for the rest of the process: a later save would overwrite what was never read.
    std::string mUnreadableReason;
    // A save was refused because the owner made "save.dat" read-only: loads keep the scores
    // in memory until a save gets through.
    bool mHeldInMemory;
    // The line where the last load gave up on "save.dat", 0 when it read whole: its bytes
    // are kept in a copy before the file is rewritten.
    int mUnreadLine;
    SVGameData(const SVGameData&) = delete;
    SVGameData& operator=(const SVGameData&) = delete;
};

}
