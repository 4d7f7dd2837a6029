#include "game/SVGameData.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

// One decimal integer after optional white space. A value outside int or a stray character
// fails, leaving `out` as it was.
bool readInt(std::istream& in, int& out) {
    std::string word;
    if (!(in >> word))
        return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0' || errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return false;
    out = static_cast<int>(value);
    return true;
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
    for (int i = 0; i < kStageCount; ++i) {
        if (!readInt(in, bestScore[i]))
            return;
        if (!readInt(in, totalScore[i]))
            return;
    }
}

void SVGameData::saveResult(int stage) {
    if (stage < 0 || stage >= kStageCount)
        return;
    if (score > bestScore[stage])
        bestScore[stage] = score;
    totalScore[stage] = saturatingAdd(totalScore[stage], score);

    std::string text;
    for (int i = 0; i < kStageCount; ++i) {
        text += std::to_string(bestScore[i]) + "\n";
        text += std::to_string(totalScore[i]) + "\n";
    }

    // Write beside the old file and rename over it, so a failed write never costs the
    // scores already saved.
    const std::string temp = savePath() + ".tmp";
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out)
        return;
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    ok = std::fflush(out) == 0 && ok;
    ok = fsync(fileno(out)) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), savePath().c_str()) != 0)
        std::remove(temp.c_str());
}

}
