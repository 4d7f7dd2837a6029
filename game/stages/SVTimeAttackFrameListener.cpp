/*
 * Runs the Life stage on top of the action scene. createScene builds the base scene and then the
 * Life arena, which fills both updraft arrays; each frameEnded runs the shared wave-stage rules
 * with those footprints, but only after the base frame succeeds. The destructor frees the
 * footprints and removes the box nodes.
 */
#include "game/stages/SVTimeAttackFrameListener.h"

#include "game/stages/StageArena.h"
#include "game/stages/StageProcedure.h"
#include "game/stages/StageTables.h"

#include <OgreCamera.h>

namespace Solvane {

SVTimeAttackFrameListener::SVTimeAttackFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera) : SVActionFrameListener(window, camera) {}

SVTimeAttackFrameListener::~SVTimeAttackFrameListener()
{
    // With no camera the scene manager passed is null, so the footprints are still freed and the
    // slots cleared, but no node is destroyed.
    stages::removeUpdrafts(camera ? camera->getSceneManager() : nullptr, updrafts, updraftNodes);
}

void SVTimeAttackFrameListener::createScene(Ogre::SceneManager* sceneManager)
{
    SVActionFrameListener::createScene(sceneManager);
    stages::buildArena(*this, sceneManager, stages::kArenas[stages::kLifeStage], skyParticles, updrafts, updraftNodes);
}

bool SVTimeAttackFrameListener::frameEnded(const Ogre::FrameEvent& event)
{
    if (!SVActionFrameListener::frameEnded(event))
        return false;
    return stageRules(event);
}

bool SVTimeAttackFrameListener::stageRules(const Ogre::FrameEvent&)
{
    return stages::runWaveStage(*this, *stages::kWaveStages[stages::kLifeStage], updrafts);
}

}
