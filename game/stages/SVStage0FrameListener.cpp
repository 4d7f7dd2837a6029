/*
 * Runs the Water stage. createScene builds the shared action scene first, then the arena from the
 * water entry of kArenas with the sky particles. Each frame runs the action scene's frame, and
 * only if that continues runs the water wave rules with no updrafts.
 */
#include "game/stages/SVStage0FrameListener.h"

#include "game/stages/StageArena.h"
#include "game/stages/StageProcedure.h"
#include "game/stages/StageTables.h"

namespace Solvane {

SVStage0FrameListener::SVStage0FrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera) : SVActionFrameListener(window, camera) {}

SVStage0FrameListener::~SVStage0FrameListener() = default;

void SVStage0FrameListener::createScene(Ogre::SceneManager* sceneManager)
{
    SVActionFrameListener::createScene(sceneManager);
    stages::buildArena(*this, sceneManager, stages::kArenas[stages::kWaterStage], skyParticles);
}

bool SVStage0FrameListener::frameEnded(const Ogre::FrameEvent& event)
{
    if (!SVActionFrameListener::frameEnded(event))
        return false;
    // False from either step ends the scene.
    return stageRules(event);
}

bool SVStage0FrameListener::stageRules(const Ogre::FrameEvent&)
{
    return stages::runWaveStage(*this, *stages::kWaveStages[stages::kWaterStage], nullptr);
}

}
