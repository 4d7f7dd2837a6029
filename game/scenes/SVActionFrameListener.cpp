/*
 * Runs the play part of a stage. The constructor checks the HUD and control overlays, makes one
 * entity of every enemy mesh to check its animations, warms up the player's assets and, in high
 * quality, puts bloom on the viewport. createScene places the four appear-line particle systems.
 * frameEnded first runs the base frame (input, fade, statistics), then the opening orbit until
 * introTime runs out, then creates the player once. It ends play on death or Escape by naming a
 * result scene in SVGameData::nextListener and returning false. The destructor takes down the
 * particles, sounds, HUD and bloom.
 */
#include "game/scenes/SVActionFrameListener.h"

#include "game/render/HDRListener.h"
#include "game/scenes/SVDebugText.h"
#include "game/SVGameData.h"
#include "game/input/SVInputState.h"
#include "game/scenes/SVResultFrameListener.h"
#include "game/SVWorld.h"
#include "game/actors/SVMyCharacter.h"
#include "game/actors/enemies/SVEnemy.h"
#include "game/rules/ActionRules.h"
#include "game/rules/EnemyRules.h"
#include "game/rules/Fades.h"
#include "game/stages/StageFactory.h"
#include "game/render/ResourceLoads.h"
#include "sound/SoundManager.h"

#include <OgreCamera.h>
#include <OgreCompositorManager.h>
#include <OgreEntity.h>
#include <OgreLogManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreRenderWindow.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>
#include <OgreViewport.h>

#include <cstdlib>
#include <new>

namespace Solvane {

namespace {
const char* const kHudOverlay = "action/display";
// Shown by the player: the on-screen stick and the touch buttons.
const char* const kControlOverlay = "control";

// Every enemy mesh, with the animations its kinds take from it (null: no more).
struct PreloadEntity {
    const char* entity;
    const char* mesh;
    const char* animations[2];
};
// Rows naming one animation leave the second slot null by aggregate initialisation, and the
// constructor's loop skips that slot.
const PreloadEntity kPreloads[] = {
    {"prepareEntity1", kBallerSpec.mesh, {kBallerSpec.animation}},
    {"prepareEntity2", kTrianglerSpec.mesh, {kTrianglerSpec.animation}},
    {"prepareEntity3", kCuberSpec.mesh, {kCuberSpec.animation}},
    {"prepareEntity4", kChakramSpec.mesh, {kChakramSpec.animation}},
    {"prepareEntity5", kStarSpec.mesh, {kStarSpec.animation}},
    {"prepareEntity6", kBossMesh, {kBossAnimation}},
    {"prepareEntity7", kSnakeSpec.mesh, {kSnakeSpec.animation, kSnakeAttackAnimation}},
    {"prepareEntity8", kSpearSpec.mesh, {kSpearSpec.animation}},
};
const char* const kPreloadNeededBy = "the enemies of the stages";

struct AppearLine {
    const char* name;
    Ogre::Vector3 position;
    Ogre::Real yawDegrees;
};
// The corners of a 240 × 240 square around the player's start point.
const AppearLine kAppearLinePlaces[SVActionFrameListener::kAppearLines] = {
    {"appearline1", Ogre::Vector3(120, 0, -470), 0},
    {"appearline2", Ogre::Vector3(-120, 0, -470), 90},
    {"appearline3", Ogre::Vector3(-120, 0, -230), 180},
    {"appearline4", Ogre::Vector3(120, 0, -230), 270},
};

// Where the play left the player, for whoever reads the log after a run.
void logPlayEnd(Ogre::Real elapsed, SVMyCharacter* player)
{
    // A null player logs nothing, so a play that ends during the orbit leaves no position line.
    if (!player)
        return;
    Ogre::LogManager::getSingleton().logMessage(
        "Play ended after " + Ogre::StringConverter::toString(elapsed) + " s: player at " +
        Ogre::StringConverter::toString(player->getPosition()) + " facing " +
        Ogre::StringConverter::toString(player->getOrientation() * Ogre::Vector3::UNIT_Z));
}

Ogre::SceneManager* currentSceneManager(Ogre::Camera* camera)
{
    return camera->getSceneManager();
}

// The camera's own pose calls are deprecated in this engine but still work.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void aimCamera(Ogre::Camera* camera, const Ogre::Vector3& position, const Ogre::Vector3& target)
{
    camera->setPosition(position);
    camera->lookAt(target);
}
#pragma GCC diagnostic pop
}

SVActionFrameListener::SVActionFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera)
    : SVFrameListener(window, camera), introTime(kIntroSeconds)
{
    // The play shows both; a missing one is named here rather than skipped later.
    requireOverlay(kHudOverlay, "SVActionFrameListener");
    requireOverlay(kControlOverlay, "SVActionFrameListener");

    Ogre::SceneManager* sm = currentSceneManager(camera);
    // The scene manager is emptied before the preload entities are made, so nothing of the
    // previous scene stays in it.
    sm->clearScene();
    // A damaged enemy mesh (a lost skeleton) is named here, before the play, rather than
    // when the first enemy of its kind appears.
    for (const PreloadEntity& preload : kPreloads) {
        Ogre::Entity* entity = createEntityOfMesh(sm, preload.entity, preload.mesh);
        for (const char* animation : preload.animations) {
            if (animation)
                SVCharacter::requireAnimation(entity, animation, kPreloadNeededBy);
        }
    }

    // Warm-up: loads the player's meshes, templates and sounds before play.
    delete new SVMyCharacter();

    if (SVGameData::getSingleton()->highQuality)
        startBloom();
}

// A missing or unsupported compositor means no bloom, not a failed stage.
void SVActionFrameListener::startBloom()
{
    // The compositor goes first in the chain of viewport 0.
    Ogre::Viewport* viewport = renderWindow->getViewport(0);
    Ogre::CompositorInstance* instance =
        Ogre::CompositorManager::getSingleton().addCompositor(viewport, kBloomCompositor, 0);
    if (!instance) {
        Ogre::LogManager::getSingleton().logMessage("Compositor HDR is missing or unsupported: no bloom");
        return;
    }
    Ogre::CompositorManager::getSingleton().setCompositorEnabled(viewport, kBloomCompositor, true);
    // hdrListener is set only once the compositor exists, and the destructor uses that to decide
    // whether there is a compositor to remove.
    hdrListener = new HDRListener();
    instance->addListener(hdrListener);
    hdrListener->setViewportSize(viewport->getActualWidth(), viewport->getActualHeight());
    hdrListener->computeBloomWeights(instance);
    Ogre::LogManager::getSingleton().logMessage(
        "Bloom on: rt_bloom0 is " + Ogre::StringConverter::toString(hdrListener->bloomTextureSize) + " texels wide");
}

SVActionFrameListener::~SVActionFrameListener()
{
    Ogre::SceneManager* sm = currentSceneManager(camera);
    // Each slot is nulled after its system is destroyed, so no pointer to a destroyed system is
    // left behind.
    for (Ogre::ParticleSystem*& line : appearLines) {
        if (line)
            sm->destroyParticleSystem(line);
        line = nullptr;
    }
    if (skyParticles)
        sm->destroyParticleSystem(skyParticles);
    skyParticles = nullptr;
    // Every sound playing is stopped when the listener goes, so none carries into the next scene.
    SoundManager::getSingleton().StopAllSounds();
    if (Ogre::Overlay* hud = Ogre::OverlayManager::getSingleton().getByName(kHudOverlay))
        hud->hide();
    if (SVGameData::getSingleton()->highQuality) {
        if (hdrListener)
            Ogre::CompositorManager::getSingleton().removeCompositor(renderWindow->getViewport(0), kBloomCompositor);
        delete hdrListener;
        hdrListener = nullptr;
    }
}

// Nothing happens here: all per-frame work is in frameEnded, which the engine calls after the
// frame is drawn.
bool SVActionFrameListener::frameStarted(const Ogre::FrameEvent&)
{
    return true;
}

void SVActionFrameListener::createScene(Ogre::SceneManager* sceneManager)
{
    for (int i = 0; i < kAppearLines; ++i) {
        const AppearLine& place = kAppearLinePlaces[i];
        appearLines[i] = sceneManager->createParticleSystem(place.name, "solvane/appearline");
        sceneManager->getRootSceneNode()
            ->createChildSceneNode(place.position, Ogre::Quaternion(Ogre::Degree(place.yawDegrees), Ogre::Vector3::UNIT_Y))
            ->attachObject(appearLines[i]);
    }
}

// One frame of play, in this order: clock, orbit or player creation, HUD, the end on death
// (before stepping), the world step, the sound listener, and last the end on Escape.
bool SVActionFrameListener::frameEnded(const Ogre::FrameEvent& event)
{
    // The base returns false when the window is closed; it has already cleared nextListener, so no
    // result scene is named.
    if (!SVFrameListener::frameEnded(event))
        return false;
    const Ogre::Real dt = rules::frameSeconds(event.timeSinceLastFrame);
    SVGameData* record = SVGameData::getSingleton();

    elapsedTime += dt;
    // Written every frame, so on the frame that ends the play it already holds the final time.
    record->playTime = elapsedTime;

    // introTime starts at kIntroSeconds and loses dt each frame. For example, with 0.01 s left and
    // dt 0.016, this frame still orbits and leaves −0.006, and the next frame creates the player.
    if (introTime > 0) {
        // Only escape passes through the orbit.
        inputState.up = inputState.down = inputState.right = inputState.left = false;
        inputState.shot = inputState.special = inputState.space = false;
        aimCamera(camera, orbitCameraPosition(introTime), kOrbitTarget);
        introTime -= dt;
    } else if (!playerCreated) {
        // Set first, so the player is created on exactly one frame.
        playerCreated = true;
        SVMyCharacter* player = SVWorld::getSingletonPtr()->createMyCharacter(kPlayerStart, Ogre::Quaternion::IDENTITY);
        player->attachCamera(camera);
        Ogre::LogManager::getSingleton().logMessage("Stage " + Ogre::StringConverter::toString(stageIndex) +
                                                    ": the player enters");
        if (Ogre::Overlay* hud = Ogre::OverlayManager::getSingleton().getByName(kHudOverlay))
            hud->show();
        // Emitter 0 is switched off, so the lines make no new particles once the player is in,
        // while the ones already out run their course.
        for (Ogre::ParticleSystem* line : appearLines) {
            if (line && line->getNumEmitters() > 0)
                line->getEmitter(0)->setEnabled(false);
        }
    }

    // The level line goes out only when the debug-text list exists.
    if (SVDebugText* debug = SVDebugText::getSingletonPtr())
        debug->addDebugText("Level:" + Ogre::StringConverter::toString(level));
    updateHud();

    SVWorld* world = SVWorld::getSingletonPtr();
    SVMyCharacter* player = world ? world->player : nullptr;
    // Death is checked before the step, so the world is not stepped on the frame the play ends.
    if (player && player->dead) {
        logPlayEnd(elapsedTime, player);
        nameResultScene("the player is down");
        return false;
    }

    world->simulationStep(dt);
    if (player)
        SoundManager::getSingleton().UpdateListener(player->getSceneNode(), dt);

    // Escape is checked after the step and the sound update, so that frame still runs in full.
    if (inputState.escape) {
        inputState.escape = false;
        logPlayEnd(elapsedTime, player);
        nameResultScene("Escape");
        return false;
    }
    return true;
}

void SVActionFrameListener::nameResultScene(const char* why)
{
    Ogre::LogManager::getSingleton().logMessage("Stage " + Ogre::StringConverter::toString(stageIndex) + " ends: " + why);
    // The nothrow new leaves nextListener null when allocation fails.
    SVGameData::getSingleton()->nextListener = new (std::nothrow) SVResultFrameListener(renderWindow, camera, stageIndex);
}

bool SVActionFrameListener::acceptsFormationPoint(const Ogre::Vector3& point) const
{
    // A point is rejected by the first enemy found too close; each point costs a pass over every
    // enemy of the world.
    if (!rules::insideCentralSquare(point, fieldSize))
        return false;
    const SVWorld* world = SVWorld::getSingletonPtr();
    if (!world)
        return false;
    for (const auto& entry : world->enemies) {
        if (rules::blocksFormationPoint(entry.second->getPosition(), point))
            return false;
    }
    return true;
}

void SVActionFrameListener::updateHud()
{
    const SVGameData* record = SVGameData::getSingleton();
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    // The element names are looked up every frame; a missing one makes the overlay manager throw.
    overlays.getOverlayElement("action/time/text")->setCaption(timeCaption(elapsedTime));
    overlays.getOverlayElement("action/score/text")
        ->setCaption("Score : " + Ogre::StringConverter::toString(record->score));
    Ogre::OverlayElement* chain = overlays.getOverlayElement("action/comb/text");
    chain->setCaption("Energy Chain : " + Ogre::StringConverter::toString(record->energyChain));
    // The colour stays white, and only the alpha follows chainAlpha of the play time and the
    // chain's time.
    chain->setColour(Ogre::ColourValue(1, 1, 1, chainAlpha(elapsedTime, record->energyChainTime)));
}

namespace {
// Null until a test program sets it. It is shared by every call to createActionTestEntry.
FirstSceneFactory firstSceneFactory = nullptr;
}

void setActionTestEntry(FirstSceneFactory factory)
{
    firstSceneFactory = factory;
}

SVFrameListener* createActionTestEntry(Ogre::RenderWindow* window, Ogre::Camera* camera)
{
    // A set factory comes before the environment variable.
    if (firstSceneFactory)
        return firstSceneFactory(window, camera);
    const char* stage = std::getenv("SOLVANE_ACTION_STAGE");
    if (!stage || !*stage)
        return nullptr;
    char* end = nullptr;
    const long index = std::strtol(stage, &end, 10);
    // The whole string must be a number from 0 to 4. For example, "2" gives stage 2. "2x" stops at
    // 'x' and is refused, as are "7" and "-1". A huge value, clamped by strtol, is refused too.
    if (*end != '\0' || index < 0 || index > 4)
        return nullptr;
    return createStageListener(int(index), window, camera);
}

}
