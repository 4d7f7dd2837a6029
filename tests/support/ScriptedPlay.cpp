/*
 * Runs the real game program with a scripted action scene in place of its first scene.
 * runScriptedPlay stores the script and options in file-level variables, fixes the frame time
 * through the environment, and registers makeScriptedPlay as the action-test entry before it
 * enters programMain. The game's factory then builds a ScriptedPlay from those variables. Each
 * frameEnded advances the play clock once a player exists, runs every step that is due, and ends
 * the program when the script is used up or finish was called.
 */
#include "tests/support/ScriptedPlay.h"

#include "tests/support/ScenarioLog.h"

#include "game/input/SVInputState.h"
#include "game/app/SVProgram.h"
#include "game/SVWorld.h"
#include "game/actors/SVMyCharacter.h"
#include "game/stages/StageArena.h"
#include "game/stages/StageTables.h"

#include <OgreCamera.h>
#include <OgreLogManager.h>
#include <OgreRenderWindow.h>
#include <OgreSceneManager.h>
#include <OgreStringConverter.h>
#include <OgreViewport.h>

#include <cstdlib>
#include <string>

namespace TestSupport {

namespace {
// The entry hook receives only a window and a camera, so the script and options wait here between
// runScriptedPlay and the scene's construction.
std::vector<ScriptedEvent> pendingScript;
ScriptedPlayOptions pendingOptions;

Solvane::SVFrameListener* makeScriptedPlay(Ogre::RenderWindow* window, Ogre::Camera* camera)
{
    return new ScriptedPlay(window, camera, std::move(pendingScript), pendingOptions);
}
}

ScriptedPlay::ScriptedPlay(Ogre::RenderWindow* window, Ogre::Camera* camera, std::vector<ScriptedEvent> script,
                           const ScriptedPlayOptions& options)
    : SVActionFrameListener(window, camera), mScript(std::move(script)), mSky(options.sky),
      mStageArena(options.stageArena)
{
    // introTime and stageIndex are base-class fields. createScene and the destructor read
    // stageIndex to pick the arena entry.
    introTime = 0;
    stageIndex = options.stageIndex;
}

ScriptedPlay::~ScriptedPlay()
{
    // Without a camera there is no scene manager, and the updraft and cloud cleanup receives null.
    Ogre::SceneManager* sm = camera ? camera->getSceneManager() : nullptr;
    Solvane::stages::removeUpdrafts(sm, mUpdrafts, mUpdraftNodes);
    if (mClouds)
        Solvane::stages::destroyStageParticles(sm, Solvane::stages::kArenas[stageIndex].particleName, mClouds);
}

void ScriptedPlay::createScene(Ogre::SceneManager* sm)
{
    SVActionFrameListener::createScene(sm);
    if (mStageArena) {
        // The Fire stage keeps its clouds apart from the sky particles, which the action
        // scene destroys.
        const auto& arena = Solvane::stages::kArenas[stageIndex];
        // A reference to the pointer member lets buildArena fill whichever member is chosen. Only
        // mClouds is destroyed by this destructor.
        Ogre::ParticleSystem*& particles = arena.stageIndex == Solvane::stages::kFireStage ? mClouds : skyParticles;
        Solvane::stages::buildArena(*this, sm, arena, particles, mUpdrafts, mUpdraftNodes);
        return;
    }
    sm->setAmbientLight(Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1));
    fieldSize = 1000;
    // A -1.5708 rad (about -90°) turn about X lays the plane flat, 30 units below the origin, 1000
    // units square.
    world().createPlane("ground", fieldSize, fieldSize, Ogre::Vector3(0, -30, 0),
                        Ogre::Quaternion(Ogre::Radian(-1.5708f), Ogre::Vector3::UNIT_X));
    if (renderWindow && renderWindow->getNumViewports() > 0)
        renderWindow->getViewport(0)->setBackgroundColour(mSky);
}

bool ScriptedPlay::frameEnded(const Ogre::FrameEvent& event)
{
    if (!SVActionFrameListener::frameEnded(event))
        return false;
    if (playerCreated) {
        // The first frame with a player sets the clock to 0 without adding that frame's time. With
        // the 0.02 s fixed frame, the next frames read 0.02, 0.04 and so on, so steps at 0 run on
        // the player's first frame.
        mPlayTime = mPlayTime < 0 ? 0 : mPlayTime + event.timeSinceLastFrame;
        // Several steps can come due in one frame; they run in script order, each logged with the
        // play time at which it ran.
        while (mNext < mScript.size() && mPlayTime >= mScript[mNext].at) {
            const ScriptedEvent& step = mScript[mNext++];
            note(Ogre::StringConverter::toString(Ogre::Real(mPlayTime)) + " s: " + step.what);
            step.run(*this);
        }
    }
    // An empty script meets this test on the very first frame, before any player exists. The frame
    // in which the last step runs is also the last frame.
    if (mFinished || mNext >= mScript.size()) {
        // No successor and the escape flag: the scene loop ends the program.
        Solvane::inputState.escape = true;
        return false;
    }
    return true;
}

Solvane::SVWorld& ScriptedPlay::world()
{
    return *Solvane::SVWorld::getSingletonPtr();
}

Solvane::SVMyCharacter* ScriptedPlay::player()
{
    return world().player;
}

Ogre::SceneManager* ScriptedPlay::sceneManager()
{
    return world().getSceneManager();
}

void ScriptedPlay::note(const std::string& line)
{
    Ogre::LogManager::getSingleton().logMessage(kScenarioNote + line);
}

bool ScriptedPlay::check(bool ok, const std::string& what)
{
    Ogre::LogManager::getSingleton().logMessage((ok ? kScenarioPassed : kScenarioFailed) + what);
    // ok is returned unchanged, so a step can branch on the result as well as log it.
    return ok;
}

void ScriptedPlay::screenshot(const std::string& file)
{
    renderWindow->writeContentsToFile(file);
    Ogre::LogManager::getSingleton().logMessage(kScenarioScreenshot + file);
}

int runScriptedPlay(std::vector<ScriptedEvent> script, const ScriptedPlayOptions& options)
{
    pendingScript = std::move(script);
    pendingOptions = options;
    // std::to_string prints six decimals, so the default 0.02 is stored as "0.020000".
    setenv("SOLVANE_FIXED_FRAME_TIME", std::to_string(options.frameSeconds).c_str(), 1);
    Solvane::setActionTestEntry(&makeScriptedPlay);
    return Solvane::programMain(options.highQuality ? "hq" : "");
}

}
