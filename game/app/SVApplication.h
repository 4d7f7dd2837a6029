#pragma once

#include "game/app/SVConsoleLog.h"
#include "game/app/SVScriptReports.h"
#include "game/rules/ResourceLocations.h"

#include <OgrePrerequisites.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

class SoundManager;

namespace Ogre {
class OverlaySystem;
}

namespace Solvane {

class SVFrameListener;
class SVTextureMipmaps;
class SVWorld;

// Owns the engine objects of the game and runs the scene loop: one scene listener at a time,
// each with a fresh game world, until the escape flag is set.
class SVApplication {
public:
    SVApplication();
    virtual ~SVApplication();
    SVApplication(const SVApplication&) = delete;
    SVApplication& operator=(const SVApplication&) = delete;

    // The whole life of the game; passes on any exception of the set-up or the scenes.
    virtual void run(bool highQuality);
    // False when the stored engine configuration cannot be restored.
    virtual bool configure();
    virtual void createSceneManager();
    virtual void createCamera();
    virtual void createViewports();
    virtual void setupResources();
    virtual void createWorld();
    virtual void beforeLoadResources() {}
    virtual void loadResources();
    virtual void createSoundManager();
    void createFrameListener();

    // The scripts the engine reported as it read them and the check at start did not name,
    // for the message of a game that ends on what they failed to define; empty when none was.
    std::string damagedScripts() const { return mScriptReports.describe(); }

    Ogre::Root* root = nullptr;
    Ogre::Camera* camera = nullptr;
    Ogre::SceneManager* sceneManager = nullptr;
    SVFrameListener* currentListener = nullptr;
    Ogre::RenderWindow* renderWindow = nullptr;
    SVWorld* world = nullptr;
    SoundManager* soundManager = nullptr;
    // Overlays are a library of their own: made after the root, before the resource groups
    // are initialised, and deleted after the last listener and world.
    Ogre::OverlaySystem* overlaySystem = nullptr;

private:
    // Renders frames of the current scene until its frameEnded returns false, pumping the
    // window's messages before every frame.
    void renderScene();
    // Every check of the data set, in order, after the set-up steps that it needs: ends the
    // game naming the first damaged file found.
    void checkDataSet();

    std::string mConfigFile;
    // From SOLVANE_FIXED_FRAME_TIME, read once; negative: the real time.
    double mFixedFrameTime = -1;
    // Makes the textures' mipmaps from the root's start to its end.
    std::unique_ptr<SVTextureMipmaps> mTextureMipmaps;
    // The engine log, made before the root so that its terminal echo is ours; deleted last.
    Ogre::LogManager* mLogManager = nullptr;
    SVConsoleLog mConsoleLog;
    // What "resources.cfg" named, for the messages of a configuration that finds nothing.
    std::vector<ResourceLocation> mResourceLocations;
    SVScriptReports mScriptReports;
    // The engine error that stopped the reading of the resource groups, for the check.
    std::exception_ptr mReadingStopped;
};

// The frame time every frame gets when SOLVANE_FIXED_FRAME_TIME holds a number of seconds
// above 0 and at most 1 that is a normal float; otherwise a negative value (use the real time). A value that is set
// but not taken is explained in `refusal`; unset or empty, the refusal stays empty.
double fixedFrameTime(std::string& refusal);

}
