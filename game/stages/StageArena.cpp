/*
 * Builds a stage's arena into the action scene and takes down what it made. buildArena sets
 * lighting and sky, the floor, walls, optional updraft boxes, the particle system, music and the
 * fade-in. It tags every box node and the particle system with a user binding. removeUpdrafts and
 * destroyStageParticles destroy a node or system only when the scene manager still holds that same
 * pointer under the expected name and the tag is present. Footprints are allocated on the heap
 * here and freed only by removeUpdrafts.
 */
#include "game/stages/StageArena.h"

#include "game/rules/ResultRules.h"
#include "game/scenes/SVActionFrameListener.h"
#include "game/stages/ArenaLayout.h"
#include "game/stages/FormationSpawner.h"
#include "game/stages/StageSkies.h"
#include "game/stages/StageTables.h"
#include "game/render/ResourceLoads.h"
#include "scene_objects/FinitePlane.h"
#include "scene_objects/World.h"
#include "sound/SoundManager.h"

#include <OgreEntity.h>
#include <OgreLogManager.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>
#include <OgreUserObjectBindings.h>

namespace Solvane {
namespace stages {

namespace {
constexpr Ogre::Real kFadeInSeconds = 2;

// Marks what a stage made, so that its destructor never takes a namesake made by someone else
// (even one that took over a freed node's address).
const char* const kMadeByStage = "solvane_stage";

// Callers pass 1-based numbers, so slot 0 becomes "up_node1" and slot 3 becomes "up_node4".
Ogre::String numbered(const char* prefix, int i)
{
    return prefix + Ogre::StringConverter::toString(i);
}

// Only the presence of the key is tested; the bound value is never read.
bool madeByStage(const Ogre::UserObjectBindings& bindings)
{
    return bindings.getUserAny(kMadeByStage).has_value();
}

// Either output array may be null: the footprints are then not allocated and the nodes not
// recorded, but all four entities and nodes are still created. The names are fixed, so the scene
// manager must not already hold them from an earlier call.
void buildUpdrafts(Ogre::SceneManager* sm, const UpdraftSet& set, UpdraftRect** footprints, Ogre::SceneNode** boxes)
{
    for (int i = 0; i < kUpdraftCount; ++i) {
        // Each footprint is a heap copy that the caller's array owns until removeUpdrafts deletes
        // it.
        if (footprints)
            footprints[i] = new UpdraftRect(set.footprints[i]);
    }
    for (int i = 0; i < kUpdraftCount; ++i) {
        Ogre::Entity* entity = createEntityOfMesh(sm, numbered("up_entity", i + 1), kUpdraftMesh);
        Ogre::SceneNode* node = sm->getRootSceneNode()->createChildSceneNode(
            numbered("up_node", i + 1), toVector(set.boxes[i]), Ogre::Quaternion::IDENTITY);
        node->attachObject(entity);
        node->setScale(toVector(set.scale));
        // This tag is what lets removeUpdrafts tell this node apart from a later one that reuses
        // the name.
        node->getUserObjectBindings().setUserAny(kMadeByStage, Ogre::Any(true));
        if (boxes)
            boxes[i] = node;
    }
}
}

// stageIndex and fieldSize are written into the scene before anything later reads them. The
// particle system comes back through `particles`. Its node is created unnamed and is not kept.
void buildArena(SVActionFrameListener& scene, Ogre::SceneManager* sm, const ArenaSpec& arena,
                Ogre::ParticleSystem*& particles, UpdraftRect** footprints, Ogre::SceneNode** boxes)
{
    scene.stageIndex = arena.stageIndex;
    sm->setShadowTechnique(Ogre::SHADOWTYPE_NONE);
    sm->setAmbientLight(kArenaAmbient);
    setStageSky(sm, arena.skyMaterial);

    const Ogre::Real s = arena.fieldSize;
    scene.fieldSize = s;
    SceneObjects::World& world = SceneObjects::World::getSingleton();
    // Only arenas with a floor get the ground: an s-by-s plane at kFloorHeight, turned by minus
    // kQuarterTurn about X.
    if (arena.floor) {
        SceneObjects::FinitePlane* ground = world.createPlane(
            "ground", s, s, Ogre::Vector3(0, kFloorHeight, 0),
            Ogre::Quaternion(Ogre::Radian(-kQuarterTurn), Ogre::Vector3::UNIT_X));
        ground->getEntity()->setMaterialName(kArenaMaterial);
    }
    buildWalls(world, s, arena.wallsShown);

    if (arena.updrafts)
        buildUpdrafts(sm, *arena.updrafts, footprints, boxes);

    particles = sm->createParticleSystem(arena.particleName, arena.particleTemplate);
    // The system is tagged like the boxes, so destroyStageParticles takes only this one.
    particles->getUserObjectBindings().setUserAny(kMadeByStage, Ogre::Any(true));
    sm->getRootSceneNode()
        ->createChildSceneNode(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY)
        ->attachObject(particles);

    // The channel is not kept: the music loops until the action scene stops every sound.
    if (SoundManager* sound = SoundManager::getSingletonPtr()) {
        scene.musicSound = sound->CreateLooped2DSound(arena.music);
        sound->PlaySound(scene.musicSound, nullptr, nullptr);
    }

    scene.fadeIn(kFadeInSeconds);
    // kStageNames is indexed by arena.stageIndex, so that index must lie within the table.
    Ogre::LogManager::getSingleton().logMessage("Stage " + Ogre::StringConverter::toString(arena.stageIndex) + " (" +
                                                rules::kStageNames[arena.stageIndex] + ") begins");
}

// Each kArenaWall row becomes an s-by-s plane at (x·s, 0, z·s), turned by kQuarterTurn about Y
// when the row is marked turned.
void buildWalls(SceneObjects::World& world, Ogre::Real s, bool shown)
{
    for (const ArenaWall& w : kArenaWalls) {
        const Ogre::Quaternion orientation = w.turned
                                                 ? Ogre::Quaternion(Ogre::Radian(kQuarterTurn), Ogre::Vector3::UNIT_Y)
                                                 : Ogre::Quaternion::IDENTITY;
        SceneObjects::FinitePlane* wall = world.createPlane(w.name, s, s, Ogre::Vector3(w.x * s, 0, w.z * s), orientation);
        // Hidden walls still collide.
        if (shown)
            wall->getEntity()->setMaterialName(kArenaMaterial);
        else
            wall->getEntity()->setVisible(false);
    }
}

// The scene manager or either array may be null. Footprints are deleted whenever that array is
// given, and every slot ends null. A node is destroyed only if the scene still holds that pointer
// under its name and it carries the tag.
void removeUpdrafts(Ogre::SceneManager* sm, UpdraftRect** footprints, Ogre::SceneNode** boxes)
{
    for (int i = 0; i < kUpdraftCount; ++i) {
        if (footprints) {
            delete footprints[i];
            footprints[i] = nullptr;
        }
        if (!boxes || !boxes[i])
            continue;
        // The pointer is only compared until the scene confirms it still holds that node.
        const Ogre::String name = numbered("up_node", i + 1);
        // Asking hasSceneNode first keeps getSceneNode from being called for a name the scene no
        // longer holds.
        if (sm && sm->hasSceneNode(name)) {
            Ogre::SceneNode* node = sm->getSceneNode(name);
            if (node == boxes[i] && madeByStage(node->getUserObjectBindings()))
                sm->destroySceneNode(node);
        }
        boxes[i] = nullptr;
    }
}

// This uses the same test as the boxes: the name is present, the pointer is the same, and the tag
// is set. Otherwise the system is left alone and only the caller's pointer is cleared.
void destroyStageParticles(Ogre::SceneManager* sm, const char* name, Ogre::ParticleSystem*& particles)
{
    if (particles && sm && sm->hasParticleSystem(name)) {
        Ogre::ParticleSystem* held = sm->getParticleSystem(name);
        if (held == particles && madeByStage(held->getUserObjectBindings()))
            sm->destroyParticleSystem(held);
    }
    particles = nullptr;
}

}
}
