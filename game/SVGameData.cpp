#include "game/SVGameData.h"

#include "game/rules/SaveFile.h"
#include "game/rules/TerminalText.h"

#include <OgreLogManager.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

namespace Solvane {

namespace {

std::string& savePath() {
    static std::string path = "save.dat";
    return path;
}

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

// A lost result is never silent: the log (and with it the terminal) names the file.
void reportSaveFailure(const std::string& what, const std::string& path, int error) {
    const std::string message = "Could not save the scores to \"" + savePath() + "\": " + what + " \"" +
                                path + "\" failed (" + std::strerror(error) + ")";
    if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr())
        log->logMessage(message, Ogre::LML_CRITICAL);
    else
        std::cerr << rules::terminalSafe(message) << std::endl;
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
    load();
}

void SVGameData::load() {
    playTime = 0;
    energyChainTime = 0;
    score = 0;
    energyChain = 0;

    std::ifstream in(savePath(), std::ios::binary);
    if (!in.is_open()) {
        for (int i = 0; i < kStageCount; ++i) {
            bestScore[i] = 0;
            totalScore[i] = 0;
        }
        return;
    }
    int values[2 * kStageCount];
    toFileOrder(bestScore, totalScore, values);
    rules::readSaveValues(in, values, 2 * kStageCount);
    fromFileOrder(values, bestScore, totalScore);
}

void SVGameData::saveResult(int stage) {
    if (stage < 0 || stage >= kStageCount)
        return;
    if (score > bestScore[stage])
        bestScore[stage] = score;
    totalScore[stage] = saturatingAdd(totalScore[stage], score);

    int values[2 * kStageCount];
    toFileOrder(bestScore, totalScore, values);
    const std::string text = rules::saveFileText(values, 2 * kStageCount);

    // Write beside the old file and rename over it, so a failed write never costs the
    // scores already saved.
    const std::string temp = savePath() + ".tmp";
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) {
        reportSaveFailure("creating", temp, errno);
        return;
    }
    errno = 0;
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    ok = std::fflush(out) == 0 && ok;
    ok = fsync(fileno(out)) == 0 && ok;
    int error = errno;
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        reportSaveFailure("writing", temp, error ? error : errno ? errno : EIO);
        std::remove(temp.c_str());
        return;
    }
    if (std::rename(temp.c_str(), savePath().c_str()) != 0) {
        error = errno;
        reportSaveFailure("renaming \"" + temp + "\" to", savePath(), error);
        std::remove(temp.c_str());
    }
}

}
