/*
 * Carries out the per-frame rules that the wave stages share, driven by a WaveStageSpec row.
 * runWaveStage calls the steps in a fixed order, reading and writing the scene's elapsed time,
 * level, onceFlags and sky particles. Every random number comes from gameRand, so each draw shifts
 * all later ones; reordering steps or draws changes every later spawn. onceFlags markers make
 * shooting-star batches, the time-limit fade and milestones fire only once.
 */
#include "game/stages/StageProcedure.h"

#include "game/SVGameData.h"
#include "game/SVWorld.h"
#include "game/actors/SVMyCharacter.h"
#include "game/actors/items/SVShootingStar.h"
#include "game/rules/Random.h"
#include "game/rules/StageRules.h"
#include "game/scenes/SVActionFrameListener.h"
#include "game/stages/FormationSpawner.h"
#include "game/stages/StageArena.h"
#include "game/stages/StageTables.h"

#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>

namespace Solvane {
namespace stages {

namespace {
// A line of n enemies spans n × 30; for example, n = 4 gives 120.
constexpr float kGroupLineSpacing = 30;
// A ring's radius is 10 × n, so n = 4 gives 40.
constexpr float kGroupRingSpacing = 10;
// Offsets are drawn in 0..99, and the difference of two such draws, in -99..99, sets a direction.
constexpr int kGroupSpread = 100;
// Groups start between this distance and the field size: fieldSize 1000 gives 150..999. The field
// must therefore be larger than 150.
constexpr int kGroupMinDistance = 150;
}

// The sky and shooting stars run even before the play gate. Before seven seconds, or with no
// player, the frame succeeds with nothing spawned. Only the time limit returns false.
bool runWaveStage(SVActionFrameListener& scene, const WaveStageSpec& spec, UpdraftRect* const* footprints)
{
    thinSky(scene, spec.skyTotalIndex);
    if (spec.shootingStars)
        launchShootingStars(scene);

    SVWorld* world = SVWorld::getSingletonPtr();
    if (scene.elapsedTime < kPlayGateSeconds)
        return true;
    if (!world || !world->player)
        return true;

    // The limit is checked before the push and the spawns, so the frame that reaches it spawns
    // nothing.
    if (!applyTimeLimit(scene, spec.timeLimit))
        return false;
    if (footprints)
        pushUpdrafts(footprints);

    const Ogre::Vector3 playerPosition = world->player->getPosition();
    // The level is recomputed every frame from the previous level and the current score, before
    // the group and the milestone read it.
    scene.level = rules::stageLevel(scene.level, SVGameData::getSingleton()->score, spec.levelCoefficient);

    spawnGroup(scene, spec, playerPosition);
    fireMilestone(scene, spec);
    return true;
}

// Only the first emitter's rate is set, using rules::skyEmissionRate on the saved total at
// skyTotalIndex and the current score. A missing sky, or one with no emitters, is left unchanged.
void thinSky(SVActionFrameListener& scene, int skyTotalIndex)
{
    Ogre::ParticleSystem* sky = scene.skyParticles;
    if (!sky || sky->getNumEmitters() == 0)
        return;
    const SVGameData* record = SVGameData::getSingleton();
    const int rate = rules::skyEmissionRate(record->totalScore[skyTotalIndex], record->score);
    sky->getEmitter(0)->setEmissionRate(Ogre::Real(rate));
}

// Each star costs six draws, in this order: x (two), y, z (two), then its fall speed once the
// star exists.
void launchShootingStars(SVActionFrameListener& scene)
{
    SVWorld* world = SVWorld::getSingletonPtr();
    if (!world)
        return;
    const Ogre::Quaternion orientation(Ogre::Radian(90 * Ogre::Math::fDeg2Rad), Ogre::Vector3::UNIT_X);
    for (int i = 0; i < rules::kShootingStarBatches; ++i) {
        // Each batch has its own flag, starting at kShootingStarFirstMarker. A batch that is not
        // yet due is checked again next frame, and one that has launched never launches again.
        bool& launched = scene.onceFlags[rules::kShootingStarFirstMarker + i];
        if (launched || !rules::shootingStarBatchDue(i, scene.elapsedTime))
            continue;
        launched = true;
        for (int star = 0; star < rules::shootingStarsInBatch(i); ++star) {
            // Subtracting two draws gives x and z in -499..499; y falls in 300..349.
            const int x1 = gameRand() % 500;
            const int x2 = gameRand() % 500;
            const int y = gameRand() % 50 + 300;
            const int z1 = gameRand() % 500;
            const int z2 = gameRand() % 500;
            SVShootingStar* made = world->createShootingStar(
                Ogre::Vector3(Ogre::Real(x1 - x2), Ogre::Real(y), Ogre::Real(z1 - z2)), orientation);
            // The fall speed makes the downward velocity -100..-149.
            const int fall = gameRand() % 50;
            made->setLinearVelocity(Ogre::Vector3(100, Ogre::Real(-100 - fall), 50));
        }
    }
}

// kTimeLimitFadeMarker lets the five-second fade-out start only once. On any frame at or past the
// limit, the result is named "time is up" and false is returned.
bool applyTimeLimit(SVActionFrameListener& scene, float limitSeconds)
{
    bool& fading = scene.onceFlags[kTimeLimitFadeMarker];
    if (!fading && rules::timeLimitFadeDue(scene.elapsedTime, limitSeconds)) {
        fading = true;
        scene.fadeOut(5);
    }
    if (rules::timeLimitReached(scene.elapsedTime, limitSeconds)) {
        scene.nameResultScene("time is up");
        return false;
    }
    return true;
}

// Every object whose type the rules push gets the force at its own position once for each
// footprint it lies in, so overlapping footprints add up. Null slots are skipped.
void pushUpdrafts(UpdraftRect* const* footprints)
{
    SceneObjects::World* world = SceneObjects::World::getSingletonPtr();
    if (!world)
        return;
    const Ogre::Vector3 force = toVector(kUpdraftForce);
    for (const auto& entry : world->getObjects()) {
        SceneObjects::ApplicationObject* object = entry.second;
        const Ogre::Vector3 position = object->getPosition();
        for (int i = 0; i < kUpdraftCount; ++i) {
            if (footprints[i] && rules::insideFootprint(*footprints[i], position.x, position.z) &&
                rules::pushedByUpdraft(object->getTypeName()))
                object->addForceWorldSpace(force, position);
        }
    }
}

// The nine preamble draws come every frame, even when the enemy limit then stops the group;
// the entry draw and the gate draw only when it does not.
void spawnGroup(SVActionFrameListener& scene, const WaveStageSpec& spec, const Ogre::Vector3& player)
{
    const int level = scene.level;
    // The group size n is in 1..groupMax(level), so groupMax must be positive.
    const int n = gameRand() % rules::groupMax(level) + 1;
    const int dx1 = gameRand() % kGroupSpread;
    const int dx2 = gameRand() % kGroupSpread;
    const int dz1 = gameRand() % kGroupSpread;
    const int dz2 = gameRand() % kGroupSpread;
    const int distance = gameRand() % int(scene.fieldSize - kGroupMinDistance) + kGroupMinDistance;
    const int yaw = gameRand() % 360;
    const int ex = gameRand() % kGroupSpread;
    const int ez = gameRand() % kGroupSpread;

    // Adding 0.1 keeps each component nonzero, so normalise never sees a zero vector. For example,
    // dx1 = dx2 and dz1 = dz2 give the diagonal (0.1, 0, 0.1).
    Ogre::Vector3 away(Ogre::Real(dx1 - dx2) + 0.1f, 0, Ogre::Real(dz1 - dz2) + 0.1f);
    away.normalise();
    // The start lies at height 0, at the player's x and z pushed out by distance along away.
    const Ogre::Vector3 start = Ogre::Vector3(player.x, 0, player.z) + away * Ogre::Real(distance);
    // Both zero leaves the direction zero, and the line ends where it starts.
    Ogre::Vector3 along(Ogre::Real(ex), 0, Ogre::Real(ez));
    along.normalise();
    const Ogre::Vector3 end = start + along * (Ogre::Real(n) * kGroupLineSpacing);
    const Ogre::Quaternion orientation = yawDegrees(float(yaw));

    const SVWorld* world = SVWorld::getSingletonPtr();
    // A group that does not fit the enemy count, energy chain and level stops here, after all nine
    // draws.
    if (!world || !rules::groupFits(world->enemies.size(), SVGameData::getSingleton()->energyChain, level))
        return;

    // e falls in 0..K-1, where K is bandValue(entryBands, level). A draw at or beyond entryCount
    // spawns no group.
    const int e = gameRand() % bandValue(spec.entryBands, level);
    if (e >= spec.entryCount)
        return;
    const GroupEntry& entry = spec.entries[e];
    // IsZero opens only when g is 0, and NotZero on any other value. With modulus 2 each opens
    // half the time; NotZero with modulus 4 opens three times in four.
    if (entry.gate != GateTest::None) {
        const int g = gameRand() % entry.gateModulus;
        const bool open = entry.gate == GateTest::IsZero ? g == 0 : g != 0;
        if (!open)
            return;
    }
    int count = n;
    // Halving rounds down, so n = 1 gives no enemies.
    if (entry.count == GroupCount::HalfGroupSize)
        count = n / 2;
    else if (entry.count == GroupCount::Fixed)
        count = entry.fixedCount;
    // kStageLevel means the current level; any other value in the row fixes the enemies' level.
    const int enemyLevel = entry.level == kStageLevel ? level : entry.level;
    if (entry.shape == GroupShape::Ring)
        spawnRingOf(scene, entry.kind, start, kGroupRingSpacing * Ogre::Real(n), orientation, count, enemyLevel);
    else
        spawnLineOf(scene, entry.kind, start, end, orientation, count, enemyLevel);
}

// The marker is set before the pattern draw. A pattern index outside the table therefore still
// uses up the milestone, and the function still returns true.
bool fireMilestone(SVActionFrameListener& scene, const WaveStageSpec& spec)
{
    const int level = scene.level;
    const int marker = rules::milestoneMarker(level, scene.onceFlags);
    if (marker < 0)
        return false;
    scene.onceFlags[marker] = true;
    const int p = choosePattern(spec.patternChoice, level);
    if (p < 0 || p >= spec.patternCount)
        return true;
    const MilestonePattern& pattern = spec.patterns[p];
    for (int i = 0; i < pattern.formationCount; ++i)
        spawnFormation(scene, pattern.formations[i], level);
    return true;
}

// Bands are tested in order, and each passing band overwrites the last. With Water's groups at
// level 25, base 2 becomes 3 (above 10), then 4 (above 20); 30 fails, so K = 4.
int bandValue(const LevelBands& bands, int level)
{
    int value = bands.base;
    for (int i = 0; i < bands.bandCount; ++i) {
        if (level > bands.bands[i].above)
            value = bands.bands[i].value;
    }
    return value;
}

// Each passing step makes a new draw, so the number of draws grows with the level; forced values
// then override without drawing. Water at level 30 draws rand % 3, then rand % 6 (above 10), fails
// 30 because the test is strict, and is then forced to 7.
int choosePattern(const PatternChoice& choice, int level)
{
    int p = gameRand() % choice.first;
    for (int i = 0; i < choice.stepCount; ++i) {
        if (level > choice.steps[i].above)
            p = gameRand() % choice.steps[i].value;
    }
    for (int i = 0; i < choice.forcedCount; ++i) {
        if (level == choice.forced[i].above)
            p = choice.forced[i].value;
    }
    return p;
}

}
}
