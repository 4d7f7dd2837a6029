#include "game/stages/SVStageBossFrameListener.h"

#include "game/SVGameData.h"
#include "game/SVWorld.h"
#include "game/actors/enemies/EnemyBoss.h"
#include "game/rules/Fades.h"
#include "game/rules/StageRules.h"
#include "game/stages/FormationSpawner.h"
#include "game/stages/StageArena.h"
#include "game/stages/StageTables.h"

#include <OgreCamera.h>

namespace Solvane {

SVStageBossFrameListener::SVStageBossFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera)
    : SVActionFrameListener(window, camera)
{
}

SVStageBossFrameListener::~SVStageBossFrameListener()
{
    stages::destroyStageParticles(camera ? camera->getSceneManager() : nullptr,
                                  stages::kArenas[stages::kFireStage].particleName, cloudParticles);
}

void SVStageBossFrameListener::createScene(Ogre::SceneManager* sceneManager)
{
    SVActionFrameListener::createScene(sceneManager);
    stages::buildArena(*this, sceneManager, stages::kArenas[stages::kFireStage], cloudParticles);
}

bool SVStageBossFrameListener::frameEnded(const Ogre::FrameEvent& event)
{
    if (!SVActionFrameListener::frameEnded(event))
        return false;
    return stageRules(event);
}

bool SVStageBossFrameListener::bossesLeft() const
{
    const SVWorld* world = SVWorld::getSingletonPtr();
    if (!world)
        return false;
    for (const auto& entry : world->enemies) {
        if (dynamic_cast<const EnemyBoss*>(entry.second))
            return true;
    }
    return false;
}

// In order: the gate (ten seconds and a player), the clear's countdown, the clear, the result
// once the countdown has run out, then the wave of the score's band, once.
bool SVStageBossFrameListener::stageRules(const Ogre::FrameEvent& event)
{
    const SVWorld* world = SVWorld::getSingletonPtr();
    if (elapsedTime < stages::kFireGateSeconds)
        return true;
    if (!world || !world->player)
        return true;

    bool& cleared = onceFlags[stages::kFireClearedMarker];
    bool& resultIssued = onceFlags[stages::kFireResultMarker];
    const int score = SVGameData::getSingleton()->score;
    if (cleared)
        clearTimer -= rules::frameSeconds(event.timeSinceLastFrame);
    if (!cleared && rules::fireStageCleared(score)) {
        clearTimer = stages::kFireClearSeconds;
        cleared = true;
        fadeOut(stages::kFireClearFade);
    }
    if (cleared && clearTimer < 0 && !resultIssued) {
        resultIssued = true;
        nameResultScene("cleared");
        return false;
    }

    const rules::BossWave wave = rules::bossWave(score, level);
    level = wave.level;
    if (level >= rules::kBossWaveNone)
        return true;
    if (onceFlags[level])
        return true;
    // A boss still dying would block a point of the next ring, and a wave short of a boss
    // never reaches the next band: the next wave waits until the last one has gone.
    if (bossesLeft())
        return true;
    onceFlags[level] = true;
    const Ogre::Vector3 centre(stages::kBossRingCentre.x, wave.height, stages::kBossRingCentre.z);
    spawnRing<EnemyBoss>(centre, stages::kBossRingRadius,
                         Ogre::Quaternion(Ogre::Radian(stages::kBossRingYawRadians), Ogre::Vector3::UNIT_Y), wave.count,
                         level);
    return true;
}

}
