/*
 * Maps a stage index to a newly allocated listener for that stage, which the caller then owns. Any
 * index outside the five stage constants gives null.
 */
#include "game/stages/StageFactory.h"

#include "game/stages/SVStage0FrameListener.h"
#include "game/stages/SVStage1FrameListener.h"
#include "game/stages/SVStage2FrameListener.h"
#include "game/stages/SVStageBossFrameListener.h"
#include "game/stages/SVTimeAttackFrameListener.h"
#include "game/stages/StageTables.h"

namespace Solvane {

SVActionFrameListener* createStageListener(int stage, Ogre::RenderWindow* window, Ogre::Camera* camera)
{
    switch (stage) {
    // Water, Earth and Air each have their own listener class. Fire gets the boss listener and
    // Life the time-attack listener.
    case stages::kWaterStage: return new SVStage0FrameListener(window, camera);
    case stages::kEarthStage: return new SVStage1FrameListener(window, camera);
    case stages::kAirStage: return new SVStage2FrameListener(window, camera);
    case stages::kFireStage: return new SVStageBossFrameListener(window, camera);
    case stages::kLifeStage: return new SVTimeAttackFrameListener(window, camera);
    default: return nullptr;
    }
}

}
