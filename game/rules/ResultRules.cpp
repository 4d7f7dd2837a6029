/*
 * Maps a play's score and the stages' cumulative totals to a result background, counts the shown
 * score up over time, and formats the best scores.
 */
#include "game/rules/ResultRules.h"

#include <algorithm>

namespace Solvane {
namespace rules {

std::string resultBackgroundName(int n) {
    return kResultBackgroundPrefix + std::to_string(n);
}

// Example: score 12000 with exactly two totals at 100000 or more gives background 4; any score up
// to 5000 gives 1 whatever the totals.
int resultBackground(int score, const int (&totalScore)[kStageCount]) {
    if (score <= 5000)
        return 1;
    if (score < 10000)
        return 2;
    int completed = 0;
    for (int total : totalScore)
        if (total >= kCompletedTotal)
            ++completed;
    if (completed <= 1)
        return 3;
    if (completed == 2)
        return 4;
    if (completed == 3)
        return 5;
    return 6;
}

std::string resultBackgroundElement(int score, const int (&totalScore)[kStageCount]) {
    return resultBackgroundName(resultBackground(score, totalScore));
}

int countUpScore(float t, int score) {
    // At t = 2 with score 1000 this is 300, and the full score is reached from about t = 4.33.
    const double shown = (double(t) - 1.0) * score * 0.3;
    if (shown >= score)
        return score;
    return static_cast<int>(shown);
}

std::string bestScoreText(const int (&bestScore)[kStageCount]) {
    std::string text = "Best Score\n";
    for (int i = 0; i < kStageCount; ++i) {
        if (bestScore[i] > 0)
            text += std::string("     ") + kStageNames[i] + " : " + std::to_string(bestScore[i]) + "\n";
    }
    return text;
}

}
}
