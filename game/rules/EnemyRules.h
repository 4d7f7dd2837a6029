#pragma once

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <optional>

// The enemies' numbers, one row per kind, and the rules they move by, as plain functions.
namespace Solvane {

constexpr int kMaxEnemyLevel = 100;
// Higher levels are cut to the cap; zero and negative levels stay as given.
int capEnemyLevel(int level);

enum class BodyShape { Sphere, Box };

// What every kind builds and how it ends. A sphere's radius is sizeX; a box has full edges.
struct EnemySpec {
    const char* mesh;
    const char* animation;
    Ogre::Real hp;
    BodyShape shape;
    Ogre::Real density;
    Ogre::Real sizeX, sizeY, sizeZ;
    Ogre::Real nodeScale; // 1: the node is not scaled
    const char* bornTemplate;
    Ogre::Real dampK;      // velocity damping
    Ogre::Real dampC;      // height spring
    const char* deathPrefix;
    int items;
    int score;
};

inline constexpr EnemySpec kBallerSpec{"baller.mesh", "Walk", 10, BodyShape::Sphere, 0.001f, 3, 3, 3, 1,
                                "baller/born", 10, 5, "baller", 1, 30};
inline constexpr EnemySpec kChakramSpec{"chakram.mesh", "Walk", 10, BodyShape::Sphere, 0.02f, 5, 5, 5, 1,
                                 "chakram/born", 3, 20, "chakram", 1, 30};
inline constexpr EnemySpec kTrianglerSpec{"triangler.mesh", "Walk", 10, BodyShape::Sphere, 0.01f, 3, 3, 3, 1,
                                   "triangler/born", 3, 9, "triangler", 1, 20};
inline constexpr EnemySpec kCuberSpec{"cuber.mesh", "Action", 30, BodyShape::Box, 0.01f, 20, 20, 20, 1,
                               "cuber/born", 10, 10, "cuber", 3, 100};
// Long along its own x while it drives along its own z.
inline constexpr EnemySpec kSpearSpec{"spear.mesh", "Walk", 30, BodyShape::Box, 0.01f, 25, 5, 5, 1,
                               "baller/born", 7, 5, "spear", 2, 70};
inline constexpr EnemySpec kStarSpec{"star.mesh", "Action", 50, BodyShape::Sphere, 0.01f, 10, 10, 10, 2,
                              "baller/born", 10, 10, "star", 5, 200};
inline constexpr EnemySpec kSnakeSpec{"snake.mesh", "Walk", 50, BodyShape::Sphere, 0.01f, 3, 3, 3, 1.5f,
                               "baller/born", 10, 20, "snake", 6, 500};

// The snake's second animation, and what the boss builds from (its numbers are by level).
inline constexpr const char* kSnakeAttackAnimation = "Attack";
inline constexpr const char* kBossMesh = "boss.mesh";
inline constexpr const char* kBossAnimation = "Walk";

// The two plain chasers differ only in these numbers.
struct ChaserSpec {
    const EnemySpec* enemy;
    int baseThrust;       // drive (r1 % 10) × level + base
    int skewAboveLevel;   // a skewed drive is drawn only above this level
    Ogre::Real turnStep;  // turn rate (r4 % 100) × step + base
    Ogre::Real turnBase;
};
inline constexpr ChaserSpec kBallerChaser{&kBallerSpec, 250, 10, 0.003f, 0.7f};
inline constexpr ChaserSpec kChakramChaser{&kChakramSpec, 200, 30, 0.005f, 2};

Ogre::Real chaserThrust(const ChaserSpec& spec, int r1, int level);
// The drive's turn off the nose, from 1 rad down to -0.99 rad.
Ogre::Radian chaserSkew(int r3);
Ogre::Real chaserTurnRate(const ChaserSpec& spec, int r4);

// Triangler.
constexpr Ogre::Real kDashPeriod = 2;
Ogre::Real trianglerTurnRate(int level);
Ogre::Real trianglerDashForce(int level);

// Cuber and Spear end themselves above this level once old enough.
constexpr int kSelfDestructAboveLevel = 30;
constexpr Ogre::Real kCuberLifetime = 50;
constexpr Ogre::Real kSpearLifetime = 40;

// Spear.
constexpr Ogre::Real kSpearTurnRate = 0.15f;
constexpr Ogre::Real kSpearRetargetSeconds = 10;
Ogre::Real spearThrust(int r, int level);
// A goal from two draws, x first: whole numbers from -399 to 400.
Ogre::Vector3 spearRandomTarget(int rx, int rz);
// One goal in ten is the player's position.
bool spearChasesPlayer(int g);

// A pull on the player from the puller's and the player's positions, or none.
using PullRule = std::optional<Ogre::Vector3> (*)(const Ogre::Vector3& puller, const Ogre::Vector3& player);

// Star: the pull on the player, none at the centre itself, out of range or when the distance
// is not a usable number.
constexpr Ogre::Real kStarPullRange = 300;
constexpr Ogre::Real kStarPullStrength = 50000;
std::optional<Ogre::Vector3> starPull(const Ogre::Vector3& star, const Ogre::Vector3& player);

// Snake.
constexpr Ogre::Real kSnakeWalkThrust = 300;
constexpr Ogre::Real kSnakeAttackThrust = 1500;
Ogre::Real snakeTurnRate(int r);
bool snakeAttacks(Ogre::Real distance, Ogre::Real facing);

// Probe steering: the yaw rate towards whichever of two probes, the nose turned 0.1 rad either
// way, lies nearer the goal; a tie turns with +rate.
Ogre::Real probeYawRate(const Ogre::Quaternion& orientation, const Ogre::Vector3& goal, Ogre::Real rate);

// The upright rule: the orientation squared back to pure yaw, or nothing when the last upright
// orientation must be restored instead.
std::optional<Ogre::Quaternion> uprightOrientation(const Ogre::Quaternion& current);

// The boss's builds by level.
constexpr int kBossMaxMissiles = 6;
constexpr int kBossMaxRings = 10;
struct BossBuild {
    Ogre::Real hp;
    Ogre::Real radius;
    Ogre::Real nodeScale; // 1: the node is not scaled
    Ogre::Real thrustX, thrustY, thrustZ;
    Ogre::Real ringSize;
    bool gravityAura;     // "star/gravity" as "_gravity"; otherwise "boss/fire" as "_fire"
    const char* bornTemplate;
    Ogre::Real revealAfter;
    bool drawsInterval;   // the next volley after 1 to 4 s, drawn before the missiles
    int missiles;
    Ogre::Real offsets[kBossMaxMissiles][3];
    bool pullsPlayer;
    bool centreSpring;
    const char* deathTemplate;
    const char* deathSound; // null: the "bom.mp3" every enemy loads
    Ogre::Real removalAfter;
    int score;
};

inline constexpr BossBuild kBossBuilds[] = {
    {30, 10, 1, 0, 0, 700, 30, false, "baller/born", 0.5f, false, 0, {}, false, false,
     "boss/dead", nullptr, 3, 10},
    {100, 15, 1.5f, 0, 0, 1000, 30, false, "baller/born", 0.5f, false, 1, {{0, 20, 0}}, false, false,
     "boss/dead", nullptr, 3, 10},
    {300, 25, 3, 500, 50, 1500, 50, true, "baller/born", 0.5f, false, 2, {{0, 30, 0}, {0, -30, 0}}, true,
     false, "boss/deadLv2", nullptr, 3, 10},
    {1000, 50, 5.5f, 0, 0, 0, 70, false, "boss/born", 5, true, 6,
     {{0, 60, 0}, {0, -60, 0}, {60, 0, 0}, {-60, 0, 0}, {0, 0, 60}, {0, 0, -60}}, false, true,
     "boss/deadLv3", "thunder.mp3", 10, 100000},
    // Above level 3: the final boss's build without its volleys.
    {1000, 50, 5.5f, 0, 0, 0, 70, false, "boss/born", 5, false, 0, {}, false, true,
     "boss/deadLv3", "thunder.mp3", 10, 100000},
};
// Levels below 1 take the level-0 build.
const BossBuild& bossBuild(int level);
// Every build weighs the same: the density shrinks with the cube of the radius.
Ogre::Real bossDensity(Ogre::Real radius);
constexpr Ogre::Real kBossVolleySeconds = 5;
int bossVolleyInterval(int r);
constexpr Ogre::Real kBossPullRange = 1000;
constexpr Ogre::Real kBossPullStrength = 500;
std::optional<Ogre::Vector3> bossPull(const Ogre::Vector3& boss, const Ogre::Vector3& player);

}
