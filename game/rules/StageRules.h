#pragma once

#include "game/stages/UpdraftRect.h"

#include <OgrePrerequisites.h>

#include <cstddef>

// The stage rules that need no engine: level bands, sky thinning, the time limit, capacity,
// milestones, updraft footprints, the shooting-star schedule and the Fire stage's waves.
namespace Solvane {
namespace rules {

constexpr int kMaxStageLevel = 100;

// The level of this frame from the score. The band is chosen by the previous level (0 before
// the first update), so the frame that first reaches 10 or 30 still uses the lower band.
int stageLevel(int previousLevel, int score, double coefficient);

// Emission rate of the sky particles: 100 less one per thousand points of saved total plus
// score, never below 0.
int skyEmissionRate(int savedTotal, int score);

// Strictly after limit − 5 the curtain starts to close; strictly after limit the play ends.
bool timeLimitFadeDue(Ogre::Real elapsedSeconds, Ogre::Real limitSeconds);
bool timeLimitReached(Ogre::Real elapsedSeconds, Ogre::Real limitSeconds);

// The largest random group at this level, and the enemy limit before the chain's bonus.
int groupMax(int level);
int maxEnemies(int level);
// A group is sent while the enemy count is below the limit, raised by one per five pickups
// of the energy chain.
bool groupFits(std::size_t enemyCount, int energyChain, int level);

// Markers of the milestone thresholds: 10, 15, 20, 25 below level 30, then 30, 33, …, 96.
constexpr int kLowMilestoneMarker = 100;
constexpr int kLowMilestones = 4;
constexpr int kHighMilestoneMarker = 150;
constexpr int kHighMilestones = 23;
// The marker of the lowest threshold at or below the level whose marker is clear, or -1.
int milestoneMarker(int level, const bool* onceFlags);
// The threshold that a milestone marker stands for.
int milestoneThreshold(int marker);

// The footprint holds the point (edges included).
bool insideFootprint(const UpdraftRect& rect, Ogre::Real x, Ogre::Real z);
// Shots, items and enemy shots ride through updrafts; everything else is pushed.
bool pushedByUpdraft(const Ogre::String& typeName);

// Shooting stars: batch i is due once the play time is strictly above 5 × i seconds.
constexpr int kShootingStarBatches = 60;
constexpr int kShootingStarFirstMarker = 5;
bool shootingStarBatchDue(int batch, Ogre::Real elapsedSeconds);
int shootingStarsInBatch(int batch);

// The Fire stage's wave for the score: its index (the bosses' level), how many bosses and
// the height of the ring's centre. Below 80 points the index stays what it was.
struct BossWave {
    int level;
    int count;
    Ogre::Real height;
};
BossWave bossWave(int score, int currentLevel);
constexpr int kBossWaveNone = 4;
// Strictly above 100000 points the Fire stage is cleared.
bool fireStageCleared(int score);

}
}
