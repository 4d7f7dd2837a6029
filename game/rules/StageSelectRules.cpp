/*
 * Holds the stage select's rules with no engine calls. The inputs are the cumulative totals, the
 * captions' scores and one frame's keys. stageSelectFrame keeps no state: it takes the selection
 * and cooldown and returns them updated.
 */
#include "game/rules/StageSelectRules.h"

#include <algorithm>

namespace Solvane {
namespace rules {

namespace {
constexpr int kPercentPerPoints = 1000;
constexpr int kFullPercent = 100;
}

// The first two rows compare strictly, the last two inclusively; a later row that holds
// overrides the earlier result.
int unlockedStageCount(const int (&t)[kStageCount])
{
    int count = 1;
    if (t[0] > 20000)
        count = 2;
    if (t[0] > 50000 && t[1] > 50000)
        count = 3;
    if (t[0] >= kCompletedTotal && t[1] >= kCompletedTotal && t[2] >= kCompletedTotal)
        count = 4;
    if (t[0] >= kCompletedTotal && t[1] >= kCompletedTotal && t[2] >= kCompletedTotal && t[3] >= kCompletedTotal)
        count = 5;
    return count;
}

std::string stageSelectCaption(int stage, int totalScore, int bestScore)
{
    const std::string best = "Best : " + std::to_string(bestScore);
    if (stage == kStageCount - 1)
        return std::string(kStageNames[stage]) + "  " + best;
    // The percent is the total in thousands, capped at 100: 12345 points give 12, and 150000 give
    // 100.
    const int percent = std::min(totalScore / kPercentPerPoints, kFullPercent);
    return std::string(kStageNames[stage]) + " " + std::to_string(percent) + "%  " + best;
}

StageSelectFrame stageSelectFrame(int selected, float cooldown, float dt, bool down, bool up, bool shot,
                                  const bool (&visible)[kStageCount])
{
    StageSelectFrame f;
    f.selected = selected;
    // The lock-out runs down before any move. A lock of 0.2 with dt 0.25 reaches 0, so a move can
    // happen this same frame.
    f.cooldown = std::max(0.0f, cooldown - dt);
    if (down && f.cooldown == 0) {
        f.selected += 1;
        f.cooldown = kStageSelectMoveLock;
        f.tookDown = true;
    }
    if (up && f.cooldown == 0) {
        f.selected -= 1;
        f.cooldown = kStageSelectMoveLock;
        f.tookUp = true;
    }
    f.selected = std::clamp(f.selected, 0, kStageCount - 1);
    // A single step back only, and none from entry 0.
    if (!visible[f.selected] && f.selected > 0)
        f.selected -= 1;
    f.start = shot && f.cooldown == 0;
    return f;
}

}
}
