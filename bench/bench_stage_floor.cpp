// The stage floor of the frame benchmark: what drawing one stage's arena costs on this stack,
// without the game. The game's plug-ins, engine configuration and data set from the working
// folder, a 640 × 480 window of the engine's own, the game's frame pacing, and the stage's
// arena as the game builds it: its sky box, its floor or walls with their material, its
// updraft columns, under the game's ambient light. Ten textured cubes stand in for the actors,
// and the camera runs round the arena at the height of the game's. Nothing else: no HUD, no
// particles, no physics, no sound. It runs until it is killed.
//
// Usage: bench_stage_floor STAGE   (0 Water, 1 Earth, 2 Air, 3 Fire, 4 Life)
#include "game/rules/FramePacing.h"
#include "game/stages/ArenaLayout.h"
#include "game/stages/StageTables.h"

#include <OgreCamera.h>
#include <OgreConfigFile.h>
#include <OgreEntity.h>
#include <OgreImage.h>
#include <OgreMaterialManager.h>
#include <OgreMath.h>
#include <OgrePass.h>
#include <OgreRenderSystem.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Solvane::ArenaSpec;
namespace stages = Solvane::stages;

// As the game builds its camera.
const Ogre::ColourValue kBackground(0.98f, 0.98f, 0.98f, 1.0f);
constexpr Ogre::Real kPrefabPlaneHalfSize = 100;
constexpr Ogre::Real kNearClip = 5;
constexpr Ogre::Real kFieldOfViewDegrees = 70;
constexpr int kDefaultMipmaps = 5;

// The run: a circle of this share of the field size, at about the speed of the running
// player, with the camera a little above the player's head.
constexpr Ogre::Real kCircleShare = 0.45f;
constexpr Ogre::Real kCameraHeight = -8;
constexpr Ogre::Real kSpeed = 120;
constexpr int kCubeCount = 10;
constexpr Ogre::Real kCubeScale = 0.25f;  // cube.mesh has an edge of 100

void addResourceLocations()
{
    Ogre::ConfigFile config;
    config.load("resources.cfg", "\t:=", true);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const auto& section : config.getSettingsBySection()) {
        for (const auto& setting : section.second)
            groups.addResourceLocation(setting.second, setting.first, section.first);
    }
}

// A checker of two colours, made here so that the floor does not lean on a picture of the data set.
Ogre::MaterialPtr cubeMaterial()
{
    constexpr int kSize = 64;
    Ogre::Image image(Ogre::PF_BYTE_RGB, kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            image.setColourAt(light ? Ogre::ColourValue(0.9f, 0.5f, 0.2f) : Ogre::ColourValue(0.3f, 0.1f, 0.1f), x, y, 0);
        }
    }
    Ogre::TextureManager::getSingleton().loadImage("bench_cube.png", "General", image);
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create("bench/cube", "General");
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(false);
    pass->createTextureUnitState("bench_cube.png");
    return material;
}

void buildArena(Ogre::SceneManager* sm, const ArenaSpec& arena)
{
    sm->setShadowTechnique(Ogre::SHADOWTYPE_NONE);
    sm->setAmbientLight(stages::kArenaAmbient);
    sm->setSkyBox(true, arena.skyMaterial, stages::kSkyDistance, true, Ogre::Quaternion::IDENTITY, "General");

    const Ogre::Real s = arena.fieldSize;
    const auto plane = [&](const char* name, const Ogre::Vector3& position, const Ogre::Quaternion& orientation) {
        Ogre::Entity* entity = sm->createEntity(name, "Prefab_Plane");
        entity->setMaterialName(stages::kArenaMaterial);
        Ogre::SceneNode* node = sm->getRootSceneNode()->createChildSceneNode(position, orientation);
        node->attachObject(entity);
        node->setScale(s / kPrefabPlaneHalfSize, s / kPrefabPlaneHalfSize, 1);
    };
    if (arena.floor)
        plane("ground", Ogre::Vector3(0, stages::kFloorHeight, 0),
              Ogre::Quaternion(Ogre::Radian(-stages::kQuarterTurn), Ogre::Vector3::UNIT_X));
    // The game hides the walls of every stage but Fire's; hidden walls cost nothing to draw.
    if (arena.wallsShown) {
        const Ogre::Quaternion turned(Ogre::Radian(stages::kQuarterTurn), Ogre::Vector3::UNIT_Y);
        for (const stages::ArenaWall& w : stages::kArenaWalls)
            plane(w.name, Ogre::Vector3(w.x * s, 0, w.z * s), w.turned ? turned : Ogre::Quaternion::IDENTITY);
    }
    if (arena.updrafts) {
        for (int i = 0; i < 4; ++i) {
            const Solvane::StagePoint& at = arena.updrafts->boxes[i];
            const Solvane::StagePoint& scale = arena.updrafts->scale;
            Ogre::SceneNode* node = sm->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(at.x, at.y, at.z));
            node->attachObject(sm->createEntity(stages::kUpdraftMesh));
            node->setScale(scale.x, scale.y, scale.z);
        }
    }
}

}

int main(int argc, char** argv)
{
    using Clock = std::chrono::steady_clock;
    const int stage = argc == 2 ? std::atoi(argv[1]) : -1;
    if (stage < 0 || stage >= stages::kStageCount) {
        std::fprintf(stderr, "usage: bench_stage_floor STAGE   (0 to %d)\n", stages::kStageCount - 1);
        return 2;
    }
    const ArenaSpec& arena = stages::kArenas[stage];

    Ogre::Root root("Plugins.cfg", "ogre.cfg", "Ogre.log");
    if (!root.restoreConfig())
        return 1;
    addResourceLocations();
    Ogre::RenderWindow* window = root.initialise(true, "stage floor");
    Ogre::SceneManager* sm = root.createSceneManager();
    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps(kDefaultMipmaps);
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();

    Ogre::Camera* camera = sm->createCamera("camera");
    camera->setNearClipDistance(kNearClip);
    camera->setFOVy(Ogre::Degree(kFieldOfViewDegrees));
    Ogre::SceneNode* cameraNode = sm->getRootSceneNode()->createChildSceneNode();
    cameraNode->setFixedYawAxis(true);
    cameraNode->attachObject(camera);
    Ogre::Viewport* viewport = window->addViewport(camera);
    viewport->setBackgroundColour(kBackground);
    camera->setAspectRatio(Ogre::Real(viewport->getActualWidth()) / Ogre::Real(viewport->getActualHeight()));

    buildArena(sm, arena);
    const Ogre::MaterialPtr material = cubeMaterial();
    const Ogre::Real radius = arena.fieldSize * kCircleShare;
    std::vector<Ogre::SceneNode*> cubes;
    for (int i = 0; i < kCubeCount; ++i) {
        // Spread round the circle the camera runs, some inside it and some outside.
        const Ogre::Radian angle(Ogre::Math::TWO_PI * i / kCubeCount);
        const Ogre::Real r = radius + (i % 2 ? 80 : -80);
        Ogre::Entity* cube = sm->createEntity("cube.mesh");
        cube->setMaterial(material);
        Ogre::SceneNode* node = sm->getRootSceneNode()->createChildSceneNode(
            Ogre::Vector3(r * Ogre::Math::Cos(angle), stages::kFloorHeight + 20, r * Ogre::Math::Sin(angle)));
        node->setScale(kCubeScale, kCubeScale, kCubeScale);
        node->attachObject(cube);
        cubes.push_back(node);
    }

    root.getRenderSystem()->_initRenderTargets();
    root.clearEventTimes();
    const Clock::time_point origin = Clock::now();
    double due = 0;
    for (;;) {
        const double t = std::chrono::duration<double>(Clock::now() - origin).count();
        const Ogre::Radian a(Ogre::Real(t) * kSpeed / radius);
        // Counter-clockwise round the centre, looking along the way with a slight turn inwards.
        const Ogre::Vector3 at(radius * Ogre::Math::Cos(a), kCameraHeight, radius * Ogre::Math::Sin(a));
        const Ogre::Vector3 ahead(-Ogre::Math::Sin(a), 0, Ogre::Math::Cos(a));
        cameraNode->setPosition(at);
        cameraNode->setDirection(ahead - at.normalisedCopy() * 0.2f + Ogre::Vector3(0, -0.3f, 0), Ogre::Node::TS_WORLD);
        for (Ogre::SceneNode* node : cubes)
            node->yaw(Ogre::Radian(0.02f));
        if (!root.renderOneFrame())
            break;
        due = Solvane::rules::nextFrameStart(due, std::chrono::duration<double>(Clock::now() - origin).count());
        std::this_thread::sleep_until(origin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(due)));
    }
    return 0;
}
