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
    SVGameData(const SVGameData&) = delete;
    SVGameData& operator=(const SVGameData&) = delete;
};

}
