#pragma once

#include "game/scenes/SVActionFrameListener.h"

#include "game/stages/UpdraftRect.h"

#include <OgreColourValue.h>

#include <functional>
#include <string>
#include <vector>

namespace Ogre {
class SceneNode;
}

namespace Solvane {
class SVMyCharacter;
class SVWorld;
}

namespace TestSupport {

class ScriptedPlay;

// One step of a script, run once in the first frame whose play time (seconds since the player
// appeared) has reached `at`. Steps run in the order given.
struct ScriptedEvent {
    double at;
    std::string what;
    std::function<void(ScriptedPlay&)> run;
};

struct ScriptedPlayOptions;

// An action scene that plays a script: the real game program, its window and its world, with
// the player on the first frame (no opening orbit), a dim stage light, a floor and a plain sky,
// or the whole arena of its stage (sky box, floor, walls, updrafts, particles, music) without
// the stage's rules. Steps drop actors through the world's factories, look at the state and
// take screenshots; what they find goes to "Ogre.log" as lines starting "scenario"
// (ScenarioLog reads them back).
class ScriptedPlay : public Solvane::SVActionFrameListener {
public:
    ScriptedPlay(Ogre::RenderWindow* window, Ogre::Camera* camera, std::vector<ScriptedEvent> script,
                 const ScriptedPlayOptions& options);
    ~ScriptedPlay() override;

    void createScene(Ogre::SceneManager* sceneManager) override;
    bool frameEnded(const Ogre::FrameEvent& event) override;

    Solvane::SVWorld& world();
    Solvane::SVMyCharacter* player();
    Ogre::SceneManager* sceneManager();
    double playTime() const { return mPlayTime; }

    // "scenario: <line>"; the marks are in ScenarioLog.h.
    void note(const std::string& line);
    // "scenario check passed: <what>" or "scenario check failed: <what>".
    bool check(bool ok, const std::string& what);
    // The frame just drawn, into the working directory.
    void screenshot(const std::string& file);
    // Ends the program after this frame.
    void finish() { mFinished = true; }

private:
    std::vector<ScriptedEvent> mScript;
    std::size_t mNext = 0;
    double mPlayTime = -1;
    bool mFinished = false;
    Ogre::ColourValue mSky;
    bool mStageArena = false;
    Solvane::UpdraftRect* mUpdrafts[4] = {};
    Ogre::SceneNode* mUpdraftNodes[4] = {};
    Ogre::ParticleSystem* mClouds = nullptr;
};

struct ScriptedPlayOptions {
    // Every frame advances the play by this much, however long it takes to draw.
    double frameSeconds = 0.02;
    int stageIndex = 0;
    Ogre::ColourValue sky = Ogre::ColourValue(0.08f, 0.12f, 0.25f);
    // The arena of stage `stageIndex` in place of the plain floor and sky.
    bool stageArena = false;
    // As the launcher's high-quality start: the high-quality configuration and the bloom.
    bool highQuality = false;
};

// Runs the game program with a ScriptedPlay as its first scene and returns its exit status.
// The working directory must be the game's data folder.
int runScriptedPlay(std::vector<ScriptedEvent> script, const ScriptedPlayOptions& options = {});

}
