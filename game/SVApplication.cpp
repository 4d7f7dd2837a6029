#include "game/SVApplication.h"

#include "game/scenes/SVActionFrameListener.h"
#include "game/SVDebugText.h"
#include "game/scenes/SVFrameListener.h"
#include "game/SVGameData.h"
#include "game/SVHighQualityScripts.h"
#include "game/SVInputState.h"
#include "game/SVTextureMipmaps.h"
#include "game/scenes/SVOpeningFrameListener.h"
#include "game/SVProgram.h"
#include "game/SVWorld.h"
#include "game/rules/FramePacing.h"
#include "platform/Window.h"
#include "sound/SoundManager.h"

#include <OgreCamera.h>
#include <OgreConfigFile.h>
#include <OgreException.h>
#include <OgreOverlaySystem.h>
#include <OgreRenderSystem.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreStringConverter.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace Solvane {

namespace {

const char* const kResourcesFile = "resources.cfg";

std::string trim(const std::string& s) {
    const char* space = " \t\r\n";
    const std::size_t first = s.find_first_not_of(space);
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// The loop ends on the escape flag. A turn to portrait during play holds it raised for good.
bool escapeRequested() {
    if (displayTurnedDuringPlay())
        inputState.escape = true;
    return inputState.escape;
}

void pumpMessages() {
    Platform::Message message;
    while (Platform::peekMessage(message))
        Platform::dispatchMessage(message);
}

}

std::vector<ResourceLocation> parseResourceLocations(const std::string& text) {
    std::vector<ResourceLocation> locations;
    std::istringstream in(text);
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == '@')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t split = line.find_first_of("\t:=");
        if (split == std::string::npos)
            continue;
        const std::size_t valueStart = line.find_first_not_of("\t:=", split);
        ResourceLocation l;
        l.group = section;
        l.type = trim(line.substr(0, split));
        l.name = valueStart == std::string::npos ? "" : trim(line.substr(valueStart));
        locations.push_back(l);
    }
    return locations;
}

double fixedFrameTime() {
    const char* value = std::getenv("SOLVANE_FIXED_FRAME_TIME");
    if (!value || !*value)
        return -1;
    char* end = nullptr;
    const double seconds = std::strtod(value, &end);
    if (end == value || *end || !std::isfinite(seconds) || seconds < 0)
        return -1;
    return seconds;
}

SVApplication::SVApplication() = default;

// Destructors never throw: each engine object is deleted only when it exists.
SVApplication::~SVApplication() {
    try {
        delete currentListener;
        currentListener = nullptr;
        delete world;
        world = nullptr;
        delete overlaySystem;
        overlaySystem = nullptr;
        mTextureMipmaps.reset();
        delete root;
        root = nullptr;
        renderWindow = nullptr;
        sceneManager = nullptr;
        camera = nullptr;
        delete soundManager;
        soundManager = nullptr;
    } catch (...) {
    }
}

void SVApplication::run(bool highQuality) {
    mConfigFile = highQuality ? "ogreHQ.cfg" : "ogre.cfg";
    if (highQuality)
        SVGameData::getSingleton()->highQuality = true;

    root = new Ogre::Root("Plugins.cfg", mConfigFile, "Ogre.log");
    mTextureMipmaps = std::make_unique<SVTextureMipmaps>();
    overlaySystem = new Ogre::OverlaySystem();

    setupResources();
    if (!configure())
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Could not restore the engine configuration from \"" + mConfigFile +
                        "\" with the render systems of \"Plugins.cfg\"",
                    "SVApplication::run");
    createSceneManager();
    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps(5);
    beforeLoadResources();
    loadResources();
    createSoundManager();
    createWorld();
    createCamera();
    createViewports();
    createFrameListener();

    SVGameData* record = SVGameData::getSingleton();
    while (!escapeRequested()) {
        currentListener->createScene(sceneManager);
        renderScene();

        root->removeFrameListener(currentListener);
        delete currentListener;
        currentListener = nullptr;
        delete world;
        world = nullptr;

        if (record->nextListener) {
            currentListener = record->nextListener;
            root->addFrameListener(currentListener);
            createWorld();
            record->nextListener = nullptr;
        }

        // One message between scenes; the 1 ms timer keeps the wait short.
        Platform::Message message;
        if (Platform::getMessage(message))
            Platform::dispatchMessage(message);

        if (!currentListener)
            break;
    }
}

bool SVApplication::configure() {
    if (!root->restoreConfig())
        return false;
    root->initialise(false, "OGRE Render Window");
    if (!gameWindow)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE,
                    "There is no program window to render into (no X display?)",
                    "SVApplication::configure");

    // The configuration's window options (VSync among them) reach a window made by hand only
    // through its parameter list.
    Ogre::NameValuePairList parameters = root->getRenderSystem()->getRenderWindowDescription().miscParams;
    parameters["externalWindowHandle"] =
        std::to_string(static_cast<long>(Platform::nativeWindowId(gameWindow)));
    renderWindow = root->createRenderWindow("Solvane Ora", 640, 480, false, &parameters);
    renderWindow->setFullscreen(true, 640, 480);
    return true;
}

void SVApplication::createSceneManager() {
    sceneManager = root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME,
                                            "SolvaneSM");
    sceneManager->addRenderQueueListener(overlaySystem);
}

// The camera's own position and direction are deprecated in Ogre 1.12 in favour of scene
// nodes, but still work; the scenes move this camera the same way.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void SVApplication::createCamera() {
    camera = sceneManager->createCamera("PlayerCam");
    camera->setPosition(Ogre::Vector3(0, 0, -20));
    camera->lookAt(Ogre::Vector3(0, 0, 100));
    camera->setNearClipDistance(5);
    camera->setFOVy(Ogre::Degree(70));
}
#pragma GCC diagnostic pop

void SVApplication::createViewports() {
    Ogre::Viewport* viewport = renderWindow->addViewport(camera, 0, 0, 0, 1, 1);
    viewport->setBackgroundColour(Ogre::ColourValue(0.98f, 0.98f, 0.98f, 1));
}

void SVApplication::setupResources() {
    SVGameData::getSingleton()->load();

    // Loaded through Ogre first, so that a missing or unreadable file fails as it does there.
    Ogre::ConfigFile config;
    config.load(kResourcesFile, "\t:=", true);

    // Ogre's configuration file sorts its sections by name; the locations go in in file order.
    std::ifstream file(kResourcesFile, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const ResourceLocation& l : parseResourceLocations(text.str()))
        groups.addResourceLocation(l.name, l.type, l.group, false);
}

void SVApplication::createWorld() {
    world = new SVWorld(sceneManager, 0);
}

void SVApplication::loadResources() {
    const SVHighQualityScripts scripts(SVGameData::getSingleton()->highQuality);
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
}

void SVApplication::createSoundManager() {
    soundManager = new SoundManager();
    soundManager->Initialize();
}

void SVApplication::createFrameListener() {
    currentListener = createActionTestEntry(renderWindow, camera);
    if (!currentListener)
        currentListener = new SVOpeningFrameListener(renderWindow, camera);
    root->addFrameListener(currentListener);
    new SVDebugText();
}

// Root::startRendering no longer pumps the window's messages, so the loop is ours: the
// messages first (the window procedure updates the touch points and may raise escape), then
// one frame, whose frameEnded decides whether the scene goes on, then a wait until the next
// frame is due. Where the buffer swap does not wait for the display the loop would otherwise
// render as fast as it can; the frame time Ogre measures includes the wait, so the game plays
// the same. A fixed frame time is for deterministic runs, which need not wait.
void SVApplication::renderScene() {
    using Clock = std::chrono::steady_clock;
    root->getRenderSystem()->_initRenderTargets();
    root->clearEventTimes();
    const double fixed = fixedFrameTime();
    const Clock::time_point origin = Clock::now();
    auto secondsNow = [&] { return std::chrono::duration<double>(Clock::now() - origin).count(); };
    double due = 0;
    for (;;) {
        pumpMessages();
        const bool goOn = fixed >= 0 ? root->renderOneFrame(static_cast<Ogre::Real>(fixed))
                                     : root->renderOneFrame();
        if (!goOn)
            break;
        if (fixed < 0) {
            due = rules::nextFrameStart(due, secondsNow());
            std::this_thread::sleep_until(origin + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(due)));
        }
    }
}

}
