/*
 * Runs the Earth stage. createScene builds the action scene, then the earth arena, which also
 * fills the updraft rectangles and their visible nodes. The wave rules receive the updrafts each
 * frame, after the action scene's frame has continued.
 */
#include "game/stages/SVStage1FrameListener.h"

#include "game/stages/StageArena.h"
#include "game/stages/StageProcedure.h"
#include "game/stages/StageTables.h"

#include <OgreCamera.h>

namespace Solvane {

SVStage1FrameListener::SVStage1FrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera) : SVActionFrameListener(window, camera) {}

SVStage1FrameListener::~SVStage1FrameListener()
{
    // Without a camera, a null scene manager is passed to removeUpdrafts, which then gets both
    // arrays to remove.
    stages::removeUpdrafts(camera ? camera->getSceneManager() : nullptr, updrafts, updraftNodes);
}

void SVStage1FrameListener::createScene(Ogre::SceneManager* sceneManager)
{
    SVActionFrameListener::createScene(sceneManager);
    stages::buildArena(*this, sceneManager, stages::kArenas[stages::kEarthStage], skyParticles, updrafts, updraftNodes);
}

bool SVStage1FrameListener::frameEnded(const Ogre::FrameEvent& event)
{
    if (!SVActionFrameListener::frameEnded(event))
        return false;
    return stageRules(event);
}

bool SVStage1FrameListener::stageRules(const Ogre::FrameEvent&)
{
    // The updrafts array is passed to the wave rules so they can act on things standing in the
    // boxes.
    return stages::runWaveStage(*this, *stages::kWaveStages[stages::kEarthStage], updrafts);
}

}
