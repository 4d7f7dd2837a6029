#pragma once

#include <string>

namespace Solvane {
namespace rules {

constexpr int kStageCount = 5;
constexpr const char* kStageNames[kStageCount] = {"Water", "Earth", "Air", "Fire", "Life"};

// A stage counts as completed from this cumulative score on.
constexpr int kCompletedTotal = 100000;

// The result screen's backgrounds: elements (and their materials) "result/back1" onwards.
constexpr const char* kResultBackgroundPrefix = "result/back";
constexpr int kResultBackgroundCount = 6;
// Element name of background n, 1..kResultBackgroundCount.
std::string resultBackgroundName(int n);

// Number 1..6 of the result background, from the play's score and the cumulative totals
// (which already include the play).
int resultBackground(int score, const int (&totalScore)[kStageCount]);
std::string resultBackgroundElement(int score, const int (&totalScore)[kStageCount]);

// The score shown at scene time t (only asked for t > 1): 30 percent a second, truncated,
// never more than the score.
int countUpScore(float t, int score);

// "Best Score" and one indented line per stage that has a best score above 0.
std::string bestScoreText(const int (&bestScore)[kStageCount]);

}
}
