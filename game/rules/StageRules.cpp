/*
 * Holds the stage's numeric rules: the level from the score in three bands, enemy and group
 * limits, once-only level milestones, the time-limit fade, updraft footprints, shooting-star
 * batches and the boss wave chosen by score.
 */
#include "game/rules/StageRules.h"

#include <cmath>

namespace Solvane {
namespace rules {

namespace {
constexpr int kFirstBand = 10;
constexpr int kSecondBand = 30;
constexpr double kSecondBandCoefficient = 0.001;
constexpr double kThirdBandCoefficient = 0.0001;

constexpr int kLowThresholds[kLowMilestones] = {10, 15, 20, 25};
constexpr int kHighThresholdFirst = 30;
constexpr int kHighThresholdStep = 3;

constexpr Ogre::Real kFadeSeconds = 5;
constexpr Ogre::Real kBatchSeconds = 5;
}

// The band follows the previous level, not the new one. With score 12000 and coefficient 0.0005,
// previous level 5 gives 7, previous 15 gives 10 + 12 = 22, and previous 30 or more gives 31,
// before the cap at kMaxStageLevel.
int stageLevel(int previousLevel, int score, double coefficient)
{
    const double s = score;
    double level;
    if (previousLevel < kFirstBand)
        level = 1 + std::trunc(s * coefficient);
    else if (previousLevel < kSecondBand)
        level = kFirstBand + std::trunc(s * kSecondBandCoefficient);
    else
        level = kSecondBand + std::trunc(s * kThirdBandCoefficient);
    if (level > kMaxStageLevel)
        level = kMaxStageLevel;
    return int(level);
}

int skyEmissionRate(int savedTotal, int score)
{
    // A sum of two saved ints may not fit one.
    const long long thousands = (static_cast<long long>(savedTotal) + score) / 1000;
    // Example: saved 40000 plus score 5500 is 45 thousands, so the rate is 55; from a combined
    // 100000 on, the rate stays 0.
    const long long rate = 100 - thousands;
    if (rate < 0)
        return 0;
    return int(rate);
}

bool timeLimitFadeDue(Ogre::Real elapsedSeconds, Ogre::Real limitSeconds)
{
    // With a 120 s limit, the fade starts once more than 115 s have passed.
    return elapsedSeconds > limitSeconds - kFadeSeconds;
}

bool timeLimitReached(Ogre::Real elapsedSeconds, Ogre::Real limitSeconds)
{
    return elapsedSeconds > limitSeconds;
}

int groupMax(int level)
{
    int size = 3;
    if (level > 30)
        size = 4;
    if (level > 50)
        size = 5;
    return size;
}

int maxEnemies(int level)
{
    return int(level * 0.5 + 10);
}

bool groupFits(std::size_t enemyCount, int energyChain, int level)
{
    // Example: chain 12 at level 15 allows 2 + 17 = 19, so a group fits while fewer than 19
    // enemies exist.
    const long long limit = energyChain / 5 + maxEnemies(level);
    return static_cast<long long>(enemyCount) < limit;
}

// Below level 10 nothing fires. From 10 to 29 the lowest unfired low threshold at or under the
// level is returned, and from 30 on only the high ones (30, 33, 36, ...) count. onceFlags must be
// indexable over both marker ranges.
int milestoneMarker(int level, const bool* onceFlags)
{
    if (level < kFirstBand)
        return -1;
    if (level < kSecondBand) {
        for (int i = 0; i < kLowMilestones; ++i) {
            if (kLowThresholds[i] <= level && !onceFlags[kLowMilestoneMarker + i])
                return kLowMilestoneMarker + i;
        }
        return -1;
    }
    for (int i = 0; i < kHighMilestones; ++i) {
        const int threshold = kHighThresholdFirst + kHighThresholdStep * i;
        if (threshold <= level && !onceFlags[kHighMilestoneMarker + i])
            return kHighMilestoneMarker + i;
    }
    return -1;
}

int milestoneThreshold(int marker)
{
    // Inverse of milestoneMarker's thresholds; a number in neither range gives -1.
    if (marker >= kLowMilestoneMarker && marker < kLowMilestoneMarker + kLowMilestones)
        return kLowThresholds[marker - kLowMilestoneMarker];
    if (marker >= kHighMilestoneMarker && marker < kHighMilestoneMarker + kHighMilestones)
        return kHighThresholdFirst + kHighThresholdStep * (marker - kHighMilestoneMarker);
    return -1;
}

bool insideFootprint(const UpdraftRect& rect, Ogre::Real x, Ogre::Real z)
{
    return rect.minX <= x && x <= rect.maxX && rect.minZ <= z && z <= rect.maxZ;
}

bool pushedByUpdraft(const Ogre::String& typeName)
{
    return typeName != "shot" && typeName != "item" && typeName != "enemy_shot";
}

bool shootingStarBatchDue(int batch, Ogre::Real elapsedSeconds)
{
    // Example: batch 3 is due once more than 15 s have passed.
    return elapsedSeconds > kBatchSeconds * batch;
}

int shootingStarsInBatch(int batch)
{
    if (batch <= 30)
        return 1;
    if (batch <= 50)
        return 2;
    return 3;
}

// Each later test overrides the earlier one.
BossWave bossWave(int score, int currentLevel)
{
    // Example: score 130 passes the first two tests but not 140, so the result is {2, 2, -50}.
    BossWave wave{currentLevel, 8, 30};
    if (score >= 80)
        wave = {1, 4, 30};
    if (score >= 120)
        wave = {2, 2, -50};
    if (score >= 140)
        wave = {3, 1, -100};
    if (score > 100000)
        wave = {kBossWaveNone, 0, -100};
    return wave;
}

bool fireStageCleared(int score)
{
    return score > 100000;
}

}
}
