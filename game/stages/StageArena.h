#pragma once

#include "game/stages/StageSpec.h"

namespace Ogre {
class ParticleSystem;
class SceneManager;
class SceneNode;
}

namespace SceneObjects {
class World;
}

namespace Solvane {

class SVActionFrameListener;

namespace stages {

constexpr int kUpdraftCount = 4;

// A stage's arena after the action scene's own createScene: stage index, no shadows, ambient
// light, sky box, field size, floor, walls, updraft boxes (when the arena has them: the four
// footprints are allocated into `footprints` and the four box nodes kept in `boxes`), the
// sky particles (kept in `particles`), the looping music and a two-second fade-in.
void buildArena(SVActionFrameListener& scene, Ogre::SceneManager* sceneManager, const ArenaSpec& arena,
                Ogre::ParticleSystem*& particles, UpdraftRect** footprints = nullptr, Ogre::SceneNode** boxes = nullptr);

// The four walls "wall1" to "wall4" at the field size `fieldSize`, in the arena's material or
// hidden, in which case they still collide.
void buildWalls(SceneObjects::World& world, Ogre::Real fieldSize, bool shown);

// Frees the footprints and destroys the box nodes that buildArena made, by pointer and only
// while the scene still holds them; their entities stay until the next stage clears the
// scene. Never throws; leaves every pointer null.
void removeUpdrafts(Ogre::SceneManager* sceneManager, UpdraftRect** footprints, Ogre::SceneNode** boxes);

// Destroys a particle system of the given name that this stage made, if the scene still holds
// that very one. Never throws; leaves the pointer null.
void destroyStageParticles(Ogre::SceneManager* sceneManager, const char* name, Ogre::ParticleSystem*& particles);

}
}
