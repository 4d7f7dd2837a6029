#pragma once

#include "game/stages/UpdraftRect.h"

// The shapes of the stage tables. One row per stage, group entry, milestone pattern and
// formation; game/stages/StageTables.h holds the rows, and one piece of code reads them.
namespace Solvane {

enum class EnemyKind { Baller, Cuber, Triangler, Spear, Chakram, Snake, Star, Boss };

// Plain coordinates, so that rows stay constant expressions.
struct StagePoint {
    float x, y, z;
};

struct UpdraftSet {
    UpdraftRect footprints[4];
    StagePoint boxes[4];
    StagePoint scale;
};

struct ArenaSpec {
    int stageIndex;
    const char* skyMaterial;
    float fieldSize;
    bool floor;
    bool wallsShown;  // shown walls wear the floor's material
    const UpdraftSet* updrafts;  // null: none
    const char* particleName;
    const char* particleTemplate;
    bool particlesAreClouds;  // kept by the Fire stage, not as the thinned sky
    const char* music;
};

// A value that changes with the level: `base`, replaced by each band's value when the level
// is strictly above the band's bound, in order.
struct LevelBand {
    int above;
    int value;
};
struct LevelBands {
    int base;
    LevelBand bands[3];
    int bandCount;
};

// The level given to a formation's enemies: the stage's current level unless the row fixes one.
constexpr int kStageLevel = -1;

enum class GroupShape { Ring, Line };
enum class GroupCount { GroupSize, HalfGroupSize, Fixed };
enum class GateTest { None, IsZero, NotZero };

// One random group: a ring around the start (radius 10 × group size) or a line from start to
// end, of one kind, with an optional gate draw rand() % gateModulus.
struct GroupEntry {
    GroupShape shape;
    EnemyKind kind;
    GroupCount count;
    int fixedCount;
    GateTest gate;
    int gateModulus;
    int level;
};

// The milestone pattern draws: p = rand() % first, then, for each step whose bound the level
// is strictly above, p = rand() % the step's modulus; then the forced values for exact levels.
struct PatternChoice {
    int first;
    LevelBand steps[3];
    int stepCount;
    LevelBand forced[3];  // {level, pattern}: the level must be equal
    int forcedCount;
};

enum class FormationShape { Ring, Line, Square, Cross, Pinwheel };

// One formation of a milestone pattern, in the stage tables' notation:
//   Ring(kind; a; size; yaw; count)         a = centre, size = radius
//   Line(kind; a → b; yaw; count)
//   Square(kind; size; a.y; count)
//   Cross(kind; size; a.y; b.y; count)      a.y = first height, b.y = second height
//   Pinwheel(kind; count)
struct Formation {
    FormationShape shape;
    EnemyKind kind;
    StagePoint a;
    StagePoint b;
    float size;
    float yawDegrees;
    int count;
    int level;
};

struct MilestonePattern {
    Formation formations[3];
    int formationCount;
};

struct WaveStageSpec {
    const ArenaSpec* arena;
    int skyTotalIndex;
    float timeLimit;
    double levelCoefficient;
    bool shootingStars;
    LevelBands entryBands;
    const GroupEntry* entries;
    int entryCount;
    PatternChoice patternChoice;
    const MilestonePattern* patterns;
    int patternCount;
};

}
