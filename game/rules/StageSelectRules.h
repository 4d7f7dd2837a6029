#pragma once

#include "game/rules/ResultRules.h"

#include <string>

// The stage select without the engine: which stages are open, their captions, and one
// frame of moving the highlight and confirming.
namespace Solvane {
namespace rules {

// How many entries, from Water on, the cumulative totals open (1 to 5).
int unlockedStageCount(const int (&totalScore)[kStageCount]);

// "Water 12%  Best : 3400" for the first four stages, "Life  Best : 3400" for the last.
std::string stageSelectCaption(int stage, int totalScore, int bestScore);

// Seconds the highlight and the confirmation wait after the scene starts and after a move.
constexpr float kStageSelectStartLock = 0.5f;
constexpr float kStageSelectMoveLock = 0.2f;

struct StageSelectFrame {
    int selected = 0;
    float cooldown = 0;
    bool tookDown = false;  // the down flag was used (and is to be cleared)
    bool tookUp = false;
    bool start = false;     // start the stage at `selected`
};
// One frame: the lock-out runs down, Down then Up move the highlight when the lock-out is
// over (a Down taken blocks Up in the same frame), the highlight stays on the entries and
// steps back once off a hidden one, and a confirmation starts the stage only when no
// lock-out runs after the moves.
StageSelectFrame stageSelectFrame(int selected, float cooldown, float dt, bool down, bool up, bool shot,
                                  const bool (&visible)[kStageCount]);

}
}
