#pragma once

#include "game/stages/StageSpec.h"

#include <OgreVector.h>

namespace Solvane {

class SVActionFrameListener;

namespace stages {

// The stage rules of the Water, Earth, Air and Life stages, run once a rendered frame after
// the action scene's frame, in this order: sky thinning; the Air stage's shooting stars; the
// play gate (seven seconds and a player); the time limit; the updraft push (when the stage
// has footprints); the level from the score; one random group; one milestone. False ends
// the scene, with the result scene named.
bool runWaveStage(SVActionFrameListener& scene, const WaveStageSpec& spec, UpdraftRect* const* footprints);

// The steps on their own.
void thinSky(SVActionFrameListener& scene, int skyTotalIndex);
void launchShootingStars(SVActionFrameListener& scene);
// False once the limit has passed; the result scene is named then.
bool applyTimeLimit(SVActionFrameListener& scene, float limitSeconds);
void pushUpdrafts(UpdraftRect* const* footprints);
void spawnGroup(SVActionFrameListener& scene, const WaveStageSpec& spec, const Ogre::Vector3& playerPosition);
// True when a milestone fired this frame.
bool fireMilestone(SVActionFrameListener& scene, const WaveStageSpec& spec);

// The value of banded numbers (the count of group entries, K) at a level.
int bandValue(const LevelBands& bands, int level);
// The milestone pattern: every draw of the chain whose bound the level passes, then the
// forced values.
int choosePattern(const PatternChoice& choice, int level);

}
}
