/*
 * Runs the Air stage. createScene builds the action scene, then the arena from the air entry of
 * kArenas with the sky particles. Each frame runs the action scene's frame, and only if that
 * continues runs the air wave rules with no updrafts.
 */
#include "game/stages/SVStage2FrameListener.h"

#include "game/stages/StageArena.h"
#include "game/stages/StageProcedure.h"
#include "game/stages/StageTables.h"

namespace Solvane {

SVStage2FrameListener::SVStage2FrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera) : SVActionFrameListener(window, camera) {}

SVStage2FrameListener::~SVStage2FrameListener() = default;

void SVStage2FrameListener::createScene(Ogre::SceneManager* sceneManager)
{
    SVActionFrameListener::createScene(sceneManager);
    stages::buildArena(*this, sceneManager, stages::kArenas[stages::kAirStage], skyParticles);
}

bool SVStage2FrameListener::frameEnded(const Ogre::FrameEvent& event)
{
    if (!SVActionFrameListener::frameEnded(event))
        return false;
    // False from either step ends the scene.
    return stageRules(event);
}

bool SVStage2FrameListener::stageRules(const Ogre::FrameEvent&)
{
    return stages::runWaveStage(*this, *stages::kWaveStages[stages::kAirStage], nullptr);
}

}
