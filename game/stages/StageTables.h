/*
 * Holds the stage data as constexpr rows that the stage code reads. It defines the stage indices
 * and timing constants, and row builders that fill Formation and GroupEntry fields. It also holds
 * the updraft sets and the five arenas. For each wave stage it has group entries, milestone
 * patterns and a WaveStageSpec that ties them to entry bands and pattern draws. Entry and pattern
 * counts come from std::size, so adding a row updates them. kWaveStages is null at the Fire index,
 * so runWaveStage must be given only the other four.
 */
#pragma once

#include "game/stages/StageSpec.h"

#include <iterator>

// The five stages as data: arenas, the random groups of the four wave stages, their
// milestone pattern draws and patterns. Formations use the notation of StageSpec.h.
namespace Solvane {
namespace stages {

// These indices pick rows of kArenas and kWaveStages, and are what createStageListener switches
// on.
constexpr int kStageCount = 5;
constexpr int kWaterStage = 0;
constexpr int kEarthStage = 1;
constexpr int kAirStage = 2;
constexpr int kFireStage = 3;
constexpr int kLifeStage = 4;

// Stage rules wait for this much play (the orbit included) and a player; the Fire stage waits
// longer.
constexpr float kPlayGateSeconds = 7;
constexpr float kFireGateSeconds = 10;

// The Fire stage's boss waves: one ring of this radius, centred at (0, height, 200), turned
// 3.14 radians (not quite half a turn) about +Y.
constexpr StagePoint kBossRingCentre = {0, 0, 200};
constexpr float kBossRingRadius = 100;
constexpr float kBossRingYawRadians = 3.14f;
// Seconds between the Fire stage's clear and its result, and of the curtain meanwhile.
constexpr float kFireClearSeconds = 10;
// The curtain lasts half a second longer than the wait before the result.
constexpr float kFireClearFade = 10.5f;
// These markers are indices into the scene's onceFlags. Each must differ from every other marker
// in that array, or setting one would block another.
constexpr int kFireClearedMarker = 51;
constexpr int kFireResultMarker = 52;
// applyTimeLimit uses this to start the time-limit fade only once.
constexpr int kTimeLimitFadeMarker = 900;

// Updrafts push with this force once a frame.
constexpr StagePoint kUpdraftForce = {0, 700, 0};
// Every updraft box entity uses this mesh, scaled by its set's scale.
constexpr const char* kUpdraftMesh = "up_box.mesh";

namespace rows {

// A ring leaves b at zero. Its level defaults to the stage level, and in these tables only boss
// rings fix one.
constexpr Formation ring(EnemyKind kind, StagePoint centre, float radius, float yaw, int count, int level = kStageLevel)
{
    return {FormationShape::Ring, kind, centre, {0, 0, 0}, radius, yaw, count, level};
}
// A square or cross keeps its heights in a.y and b.y, with a zero centre and zero yaw, and always
// uses the stage level.
constexpr Formation square(EnemyKind kind, float size, float height, int count)
{
    return {FormationShape::Square, kind, {0, height, 0}, {0, 0, 0}, size, 0, count, kStageLevel};
}
constexpr Formation cross(EnemyKind kind, float size, float firstHeight, float secondHeight, int count)
{
    return {FormationShape::Cross, kind, {0, firstHeight, 0}, {0, secondHeight, 0}, size, 0, count, kStageLevel};
}
// A pinwheel carries only a kind and a count; every coordinate, the size and the yaw are zero.
constexpr Formation pinwheel(EnemyKind kind, int count)
{
    return {FormationShape::Pinwheel, kind, {0, 0, 0}, {0, 0, 0}, 0, 0, count, kStageLevel};
}
// Unused slots repeat a formation so that the array is fully filled; formationCount keeps
// fireMilestone from spawning them.
constexpr MilestonePattern pattern(Formation a)
{
    return {{a, a, a}, 1};
}
constexpr MilestonePattern pattern(Formation a, Formation b)
{
    return {{a, b, b}, 2};
}
constexpr MilestonePattern pattern(Formation a, Formation b, Formation c)
{
    return {{a, b, c}, 3};
}

// These entries spawn the full group size at the stage level. The modulus matters only when a gate
// is set.
constexpr GroupEntry ringOf(EnemyKind kind, GateTest gate = GateTest::None, int modulus = 0)
{
    return {GroupShape::Ring, kind, GroupCount::GroupSize, 0, gate, modulus, kStageLevel};
}
constexpr GroupEntry lineOf(EnemyKind kind, GateTest gate = GateTest::None, int modulus = 0)
{
    return {GroupShape::Line, kind, GroupCount::GroupSize, 0, gate, modulus, kStageLevel};
}
// fixed sets the count and may fix the level, as the Life Boss entry does with one enemy at level
// 1.
constexpr GroupEntry fixed(GroupEntry entry, int count, int level = kStageLevel)
{
    entry.count = GroupCount::Fixed;
    entry.fixedCount = count;
    entry.level = level;
    return entry;
}
// halved keeps the gate and level and spawns n / 2.
constexpr GroupEntry halved(GroupEntry entry)
{
    entry.count = GroupCount::HalfGroupSize;
    return entry;
}

using K = EnemyKind;
using G = GateTest;

}

// Updraft boxes: footprints {maxX, minX, maxZ, minZ} in the order the push tests them, and
// the boxes the player sees (footprint i and box i need not share a quadrant).
inline constexpr UpdraftSet kEarthUpdrafts = {
    {{500, 200, 500, 200}, {-200, -500, -200, -500}, {-200, -500, 500, 200}, {500, 200, -200, -500}},
    {{350, 200, 350}, {350, 200, -350}, {-350, 200, 350}, {-350, 200, -350}},
    {300, 500, 300},
};
// Life uses the same layout as Earth, on its 1050 field: footprints lie 500..700 out from the
// centre in each quadrant, and the boxes sit at ±600, height 200.
inline constexpr UpdraftSet kLifeUpdrafts = {
    {{700, 500, 700, 500}, {-500, -700, -500, -700}, {-500, -700, 700, 500}, {700, 500, -500, -700}},
    {{600, 200, 600}, {600, 200, -600}, {-600, 200, 600}, {-600, 200, -600}},
    {200, 500, 200},
};

// Rows must stay in stage-index order, because code indexes this table by the stage constants.
// Only Fire has no floor, shows its walls and uses cloud particles. Only Earth and Life have
// updrafts. Every field is larger than the 150 minimum group distance.
inline constexpr ArenaSpec kArenas[kStageCount] = {
    {kWaterStage, "water", 1000, true, false, nullptr, "skyhole", "sky/hole", false, "002.mp3"},
    {kEarthStage, "earth", 800, true, false, &kEarthUpdrafts, "skyhole", "sky/hole", false, "002.mp3"},
    {kAirStage, "air", 1000, true, false, nullptr, "skyhole", "sky/hole", false, "002.mp3"},
    {kFireStage, "fire", 700, false, true, nullptr, "cloud", "sky/dark_light", true, "003.mp3"},
    {kLifeStage, "life", 1050, true, false, &kLifeUpdrafts, "skyhole", "sky/hole", false, "002.mp3"},
};

// Water: lines only.
inline constexpr GroupEntry kWaterEntries[] = {
    rows::lineOf(rows::K::Baller),
    rows::lineOf(rows::K::Cuber, rows::G::IsZero, 2),
    rows::lineOf(rows::K::Triangler),
    rows::lineOf(rows::K::Spear, rows::G::NotZero, 2),
    rows::lineOf(rows::K::Chakram),
};
// choosePattern indexes these rows. Water's draws reach at most rand % 10 (above level 40), and
// its forced values are 7 and 9, all within the ten rows. The last row is three level-0 bosses.
inline constexpr MilestonePattern kWaterPatterns[] = {
    rows::pattern(rows::ring(rows::K::Baller, {0, -10, 0}, 350, 0, 10)),
    rows::pattern(rows::ring(rows::K::Baller, {0, 0, 0}, 300, 0, 5), rows::ring(rows::K::Baller, {0, 0, 0}, 400, 180, 10)),
    rows::pattern(rows::cross(rows::K::Triangler, 400, 10, 30, 5)),
    rows::pattern(rows::ring(rows::K::Baller, {0, 30, 0}, 400, 0, 10)),
    rows::pattern(rows::ring(rows::K::Triangler, {0, 100, 0}, 100, 0, 5)),
    rows::pattern(rows::square(rows::K::Cuber, 300, 20, 3)),
    rows::pattern(rows::ring(rows::K::Spear, {0, -10, 0}, 450, 180, 10)),
    rows::pattern(rows::ring(rows::K::Snake, {0, 30, 0}, 400, 0, 1)),
    rows::pattern(rows::cross(rows::K::Chakram, 400, 10, 30, 10)),
    rows::pattern(rows::ring(rows::K::Boss, {0, 30, 0}, 470, 0, 3, 0)),
};

// Earth: rings and lines; a single Snake above level 50.
inline constexpr GroupEntry kEarthEntries[] = {
    rows::ringOf(rows::K::Baller),
    rows::lineOf(rows::K::Cuber, rows::G::IsZero, 2),
    rows::lineOf(rows::K::Triangler),
    rows::ringOf(rows::K::Chakram),
    rows::ringOf(rows::K::Spear, rows::G::NotZero, 2),
    rows::fixed(rows::lineOf(rows::K::Snake, rows::G::NotZero, 4), 1),
};
// Earth's level 36 and 60 are forced to 9, the ring of three level-1 bosses. Below level 31, only
// the first five patterns can appear.
inline constexpr MilestonePattern kEarthPatterns[] = {
    rows::pattern(rows::ring(rows::K::Triangler, {0, -10, 0}, 200, 0, 10)),
    rows::pattern(rows::ring(rows::K::Baller, {0, 30, 0}, 200, 180, 10)),
    rows::pattern(rows::cross(rows::K::Chakram, 300, 10, 10, 5)),
    rows::pattern(rows::ring(rows::K::Cuber, {0, 30, 0}, 200, 0, 5), rows::ring(rows::K::Cuber, {0, 30, 0}, 300, 0, 7)),
    rows::pattern(rows::ring(rows::K::Snake, {0, 30, 0}, 350, 0, 3)),
    rows::pattern(rows::square(rows::K::Cuber, 350, 20, 3)),
    rows::pattern(rows::cross(rows::K::Spear, 400, -10, -10, 5)),
    rows::pattern(rows::pinwheel(rows::K::Chakram, 3)),
    rows::pattern(rows::ring(rows::K::Baller, {0, -10, 0}, 350, 90, 10)),
    rows::pattern(rows::ring(rows::K::Boss, {0, 30, 0}, 100, 0, 3, 1)),
};

// Air: single Stars and Snakes among the rings.
inline constexpr GroupEntry kAirEntries[] = {
    rows::ringOf(rows::K::Baller),
    rows::fixed(rows::lineOf(rows::K::Star, rows::G::IsZero, 2), 1),
    rows::lineOf(rows::K::Triangler),
    rows::ringOf(rows::K::Chakram),
    rows::ringOf(rows::K::Cuber, rows::G::IsZero, 2),
    rows::ringOf(rows::K::Spear, rows::G::IsZero, 2),
    rows::fixed(rows::lineOf(rows::K::Snake, rows::G::NotZero, 3), 1),
};
// Air's forced 9 at levels 36 and 60 spawns the single level-2 boss. The second row is the only
// pattern in these tables with three formations.
inline constexpr MilestonePattern kAirPatterns[] = {
    rows::pattern(rows::ring(rows::K::Star, {0, -10, 0}, 480, 90, 3)),
    rows::pattern(rows::ring(rows::K::Baller, {0, -15, 0}, 200, 0, 3), rows::ring(rows::K::Baller, {0, 0, 0}, 300, 180, 4),
                  rows::ring(rows::K::Baller, {0, 15, 0}, 400, 180, 5)),
    rows::pattern(rows::ring(rows::K::Snake, {0, 30, 0}, 400, 0, 1)),
    rows::pattern(rows::ring(rows::K::Triangler, {0, 30, 0}, 150, 0, 3), rows::ring(rows::K::Triangler, {0, 30, 0}, 350, 0, 5)),
    rows::pattern(rows::cross(rows::K::Baller, 400, -10, -10, 3)),
    rows::pattern(rows::square(rows::K::Cuber, 350, 20, 3)),
    rows::pattern(rows::square(rows::K::Chakram, 400, 30, 3)),
    rows::pattern(rows::ring(rows::K::Star, {0, 30, 0}, 150, 0, 2)),
    rows::pattern(rows::ring(rows::K::Snake, {0, 30, 0}, 250, 0, 3)),
    rows::pattern(rows::ring(rows::K::Boss, {0, 50, 0}, 200, 180, 1, 2)),
};

// Life: two Stars and single bosses of level 1 join late.
inline constexpr GroupEntry kLifeEntries[] = {
    rows::ringOf(rows::K::Baller),
    rows::lineOf(rows::K::Cuber, rows::G::IsZero, 2),
    rows::ringOf(rows::K::Triangler),
    rows::lineOf(rows::K::Chakram),
    rows::lineOf(rows::K::Spear, rows::G::NotZero, 2),
    rows::halved(rows::lineOf(rows::K::Snake, rows::G::NotZero, 3)),
    rows::fixed(rows::ringOf(rows::K::Star, rows::G::NotZero, 2), 2),
    rows::fixed(rows::lineOf(rows::K::Boss, rows::G::NotZero, 5), 1, 1),
};
// Life has eleven patterns, but its steps reach only rand % 10, or 0..9. Index 10, one level-2
// boss with radius 0, comes only from the forced value at level 60. Level 12 forces the Snake ring
// at index 4.
inline constexpr MilestonePattern kLifePatterns[] = {
    rows::pattern(rows::ring(rows::K::Triangler, {0, -10, 0}, 200, 0, 5)),
    rows::pattern(rows::ring(rows::K::Star, {0, 30, 0}, 500, 0, 2)),
    rows::pattern(rows::cross(rows::K::Chakram, 300, 10, 10, 3)),
    rows::pattern(rows::ring(rows::K::Cuber, {0, 30, 0}, 300, 0, 3), rows::ring(rows::K::Cuber, {0, 30, 0}, 500, 0, 4)),
    rows::pattern(rows::ring(rows::K::Snake, {0, 30, 0}, 450, 0, 2)),
    rows::pattern(rows::square(rows::K::Cuber, 350, 20, 3)),
    rows::pattern(rows::cross(rows::K::Spear, 400, -10, -10, 3)),
    rows::pattern(rows::pinwheel(rows::K::Chakram, 3)),
    rows::pattern(rows::ring(rows::K::Baller, {0, -10, 0}, 350, 90, 7)),
    rows::pattern(rows::ring(rows::K::Boss, {0, 30, 0}, 200, 0, 3, 1)),
    rows::pattern(rows::ring(rows::K::Boss, {0, 50, 0}, 0, 0, 1, 2)),
};

// The fields are arena, sky total index, time limit in seconds, level coefficient, shooting stars,
// entry bands, entries, pattern choice and patterns. Water's K is 2 up to level 10, then 3, 4 and
// 5 above 10, 20 and 30, so Chakram (entry 4) joins only above level 30.
inline constexpr WaveStageSpec kWaterRules = {
    &kArenas[kWaterStage], 0, 600, 0.003, false,
    {2, {{10, 3}, {20, 4}, {30, 5}}, 3}, kWaterEntries, int(std::size(kWaterEntries)),
    {3, {{10, 6}, {30, 8}, {40, 10}}, 3, {{30, 7}, {42, 9}, {60, 9}}, 3}, kWaterPatterns, int(std::size(kWaterPatterns)),
};
// Earth's K is 3, then 5 above level 15 and 6 above 50. With six entries, every draw above level
// 50 picks one.
inline constexpr WaveStageSpec kEarthRules = {
    &kArenas[kEarthStage], 1, 600, 0.01, false,
    {3, {{15, 5}, {50, 6}}, 2}, kEarthEntries, int(std::size(kEarthEntries)),
    {5, {{30, 8}, {40, 10}}, 2, {{36, 9}, {60, 9}}, 2}, kEarthPatterns, int(std::size(kEarthPatterns)),
};
// Only Air turns on shooting stars. Its K tops out at 7, which is the number of its entries.
inline constexpr WaveStageSpec kAirRules = {
    &kArenas[kAirStage], 2, 600, 0.01, true,
    {5, {{20, 6}, {50, 7}}, 2}, kAirEntries, int(std::size(kAirEntries)),
    {3, {{10, 6}, {30, 8}, {40, 10}}, 3, {{36, 9}, {60, 9}}, 2}, kAirPatterns, int(std::size(kAirPatterns)),
};
// The Life stage thins its sky by the Earth stage's saved total, not its own.
inline constexpr WaveStageSpec kLifeRules = {
    &kArenas[kLifeStage], 1, 300, 0.01, false,
    {3, {{10, 5}, {30, 6}, {40, 8}}, 3}, kLifeEntries, int(std::size(kLifeEntries)),
    {5, {{30, 8}, {40, 10}}, 2, {{12, 4}, {36, 9}, {60, 10}}, 3}, kLifePatterns, int(std::size(kLifePatterns)),
};

// The wave stages by stage index; the Fire stage has rules of its own.
inline constexpr const WaveStageSpec* kWaveStages[kStageCount] = {&kWaterRules, &kEarthRules, &kAirRules, nullptr,
                                                                  &kLifeRules};

}
}
