#include "game/app/SVApplication.h"

#include "game/scenes/SVActionFrameListener.h"
#include "game/scenes/SVDebugText.h"
#include "game/scenes/SVFrameListener.h"
#include "game/SVGameData.h"
#include "game/files/SetUpFile.h"
#include "game/render/SVHighQualityScripts.h"
#include "game/render/ResourceLoads.h"
#include "game/render/ShaderWarmUp.h"
#include "game/input/SVInputDevices.h"
#include "game/input/SVInputState.h"
#include "game/render/SVDeferredPictures.h"
#include "game/render/SVTextureMipmaps.h"
#include "game/scenes/SVOpeningFrameListener.h"
#include "game/app/SVProgram.h"
#include "game/app/SVScriptManifest.h"
#include "game/app/SVTermination.h"
#include "game/SVWorld.h"
#include "game/rules/ConfigJudges.h"
#include "game/rules/FramePacing.h"
#include "platform/Window.h"
#include "sound/SoundManager.h"

#include <OgreCamera.h>
#include <OgreCodec.h>
#include <OgreConfigFile.h>
#include <OgreException.h>
#include <OgreLogManager.h>
#include <OgreOverlayManager.h>
#include <OgreOverlaySystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreRenderSystem.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreStringConverter.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <dlfcn.h>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace Solvane {

namespace {

const char* const kResourcesFile = "resources.cfg";
const char* const kScriptManifestFile = "scripts.manifest";
const char* const kPluginsFile = "Plugins.cfg";
const char* const kLogFile = "Ogre.log";
const char* const kFixedFrameTimeVariable = "SOLVANE_FIXED_FRAME_TIME";

void pumpMessages() {
    Platform::Message message;
    while (Platform::peekMessage(message))
        Platform::dispatchMessage(message);
}

// The engine unloads a plug-in whose start-up throws before the exception reaches any handler
// of ours, and the exception's type and source-file texts live in that plug-in. Loading each
// plug-in of the list once more, never to be unloaded, keeps those texts readable. A plug-in
// that cannot be loaded here is left for the engine to report.
void pinPlugins(const std::string& pluginsText) {
    std::string folder;
    bool folderSet = false;
    std::vector<std::string> names;
    for (const ResourceLocation& setting : parseResourceLocations(pluginsText)) {
        if (setting.type == "PluginFolder" && !folderSet) {
            folder = setting.name;
            folderSet = true;
        } else if (setting.type == "Plugin") {
            names.push_back(setting.name);
        }
    }
    if (folder.empty())
        folder = ".";
    if (folder.back() != '/')
        folder += '/';
    // The engine's own naming: a name without ".so" gets the engine's version appended.
    const std::string version = ".so." + std::to_string(OGRE_VERSION_MAJOR) + "." +
                                std::to_string(OGRE_VERSION_MINOR) + "." + std::to_string(OGRE_VERSION_PATCH);
    for (const std::string& name : names) {
        const std::vector<std::string> paths =
            name.find(".so") != std::string::npos
                ? std::vector<std::string>{folder + name}
                : std::vector<std::string>{folder + name + version, folder + name + ".so"};
        for (const std::string& path : paths) {
            if (dlopen(path.c_str(), RTLD_LAZY | RTLD_GLOBAL | RTLD_NODELETE))
                break;
        }
    }
}

// The engine opens its log without a word when it cannot: say so once, or a run leaves no
// trace and nobody knows why.
void warnIfLogUnwritable() {
    const int fd = ::open(kLogFile, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    const int error = errno;
    std::cerr << "Cannot write the engine log \"" << kLogFile << "\" (" << std::strerror(error)
              << "): the game goes on without a log" << std::endl;
}

// A note goes to the log and the game goes on; anything else ends the start with the first.
void settle(const std::vector<rules::Verdict>& verdicts, const char* source) {
    for (const rules::Verdict& v : verdicts) {
        switch (rules::weightOf(v.damage)) {
        case rules::VerdictWeight::Note:
            Ogre::LogManager::getSingleton().logMessage(rules::describe({v}), Ogre::LML_WARNING);
            break;
        case rules::VerdictWeight::NotFound:
            OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND, rules::describe({v}), source);
        case rules::VerdictWeight::Invalid:
            OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, rules::describe({v}), source);
        }
    }
}

std::vector<rules::LocationOnDisk> locationsOnDisk(const std::vector<ResourceLocation>& locations) {
    std::vector<rules::LocationOnDisk> found;
    for (const ResourceLocation& l : locations) {
        rules::LocationOnDisk d{l, rules::LocationOnDisk::Found::Missing, ""};
        struct stat info;
        if (::stat(l.name.c_str(), &info) == 0) {
            d.found = S_ISDIR(info.st_mode) ? rules::LocationOnDisk::Found::Folder
                                            : rules::LocationOnDisk::Found::NotFolder;
            d.identity = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
        }
        found.push_back(d);
    }
    return found;
}

// What the loaded plug-ins made available, in the words of rules::judgePlugins.
std::vector<std::string> pluginCapabilities() {
    std::vector<std::string> capabilities;
    if (Ogre::ParticleSystemManager::getSingleton().getEmitterFactoryIterator().hasMoreElements())
        capabilities.push_back("particle emitters");
    for (const Ogre::String& extension : Ogre::Codec::getExtensions())
        capabilities.push_back("codec " + extension);
    return capabilities;
}

// The engine configuration as the engine's own reader splits it, nothing trimmed, in the
// order the engine would set it.
std::vector<rules::EngineSetting> engineSettings(const std::string& file) {
    Ogre::ConfigFile config;
    config.load(file, "\t:=", false);
    std::vector<rules::EngineSetting> settings;
    for (const auto& section : config.getSettingsBySection()) {
        for (const auto& setting : section.second)
            settings.push_back({section.first, setting.first, setting.second});
    }
    return settings;
}

std::vector<rules::RenderSystemOptions> renderSystemOptions(Ogre::Root& root) {
    std::vector<rules::RenderSystemOptions> systems;
    for (Ogre::RenderSystem* system : root.getAvailableRenderers()) {
        rules::RenderSystemOptions r{system->getName(), {}};
        for (const auto& option : system->getConfigOptions())
            r.options.push_back(option.first);
        systems.push_back(r);
    }
    return systems;
}

}

// A frame of 0 s never moves the scenes' clocks, and one of more than a second is more than
// the world steps in one frame. Below a millisecond the scenes hardly move: the result
// screen's half second would take thousands of frames, and "1e-300" is 0 as the float the
// frames get.
const double kMinFixedFrameTime = 0.001;
const char* const kMinFixedFrameTimeText = "0.001";

double fixedFrameTime(std::string& refusal) {
    refusal.clear();
    const char* value = std::getenv(kFixedFrameTimeVariable);
    if (!value || !*value)
        return -1;
    char* end = nullptr;
    const double seconds = std::strtod(value, &end);
    const std::string ignored = std::string(kFixedFrameTimeVariable) + "=\"" + value + "\" is ignored: ";
    if (end == value || *end || !(seconds > 0 && seconds <= 1)) {
        refusal = ignored + "the fixed frame time must be a number of seconds above 0 and at most 1";
        return -1;
    }
    if (seconds < kMinFixedFrameTime) {
        refusal = ignored + "it is below " + kMinFixedFrameTimeText + " s, too small for a frame time";
        return -1;
    }
    return seconds;
}

SVApplication::SVApplication() = default;

// Destructors never throw: each engine object is deleted only when it exists. The log goes
// last, so that the engine's shut-down and the sound manager can still write to it.
SVApplication::~SVApplication() {
    try {
        delete currentListener;
        currentListener = nullptr;
        delete world;
        world = nullptr;
        // After the last scene, whose end can still record or load, and while the log lives.
        // A start that failed before the record was made has nothing to save. A play still
        // waiting may wait seconds for another game's lock, with no frame drawn: the window
        // goes first rather than stand frozen.
        if (SVGameData* record = SVGameData::getSingletonPtr()) {
            if (record->waitingPlays() > 0)
                Platform::hideWindow(gameWindow);
            record->saveWaitingPlays();
        }
        delete overlaySystem;
        overlaySystem = nullptr;
        mTextureMipmaps.reset();
        delete root;
        root = nullptr;
        mScriptReports.detach();
        renderWindow = nullptr;
        sceneManager = nullptr;
        camera = nullptr;
        delete soundManager;
        soundManager = nullptr;
        delete mLogManager;
        mLogManager = nullptr;
    } catch (...) {
    }
}

void SVApplication::run(bool highQuality) {
    mConfigFile = highQuality ? "ogreHQ.cfg" : "ogre.cfg";
    if (highQuality)
        SVGameData::getSingleton()->highQuality = true;

    if (!Ogre::LogManager::getSingletonPtr()) {
        warnIfLogUnwritable();
        mLogManager = new Ogre::LogManager();
        mLogManager->createLog(kLogFile, true, false, false)->addListener(&mConsoleLog);
    }
    // Before the root, which starts the engine's worker threads.
    mScriptReports.attach(Ogre::LogManager::getSingleton().getDefaultLog());
    std::string refusal;
    mFixedFrameTime = fixedFrameTime(refusal);
    if (!refusal.empty())
        Ogre::LogManager::getSingleton().logMessage(refusal, Ogre::LML_WARNING);
    requireRegularFile(kPluginsFile, "SVApplication::run");
    requireRegularFile(mConfigFile, "SVApplication::run");
    pinPlugins(readWholeFile(kPluginsFile));

    root = new Ogre::Root(kPluginsFile, mConfigFile, kLogFile);
    // A plug-in missing from the list is otherwise blamed on the scripts that need it, or on
    // nothing: every picture drawn as the engine's placeholder.
    settle(rules::judgePlugins(kPluginsFile, pluginCapabilities()), "SVApplication::run");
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
    checkDataSet();
    createFrameListener();

    // The loop ends on the escape flag, which a closed window raises (closed by the player or
    // by a signal to end), and which a turn to portrait during play holds raised for good.
    SVGameData* record = SVGameData::getSingleton();
    while (!(inputState.escape || escapeHeld())) {
        currentListener->createScene(sceneManager);
        // Whatever the play can show is drawn before its first frame, not at its first shot.
        if (dynamic_cast<SVActionFrameListener*>(currentListener))
            warmUpPlay(renderWindow, overlaySystem, record->highQuality ? kBloomCompositor : "");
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
    logTermination();
}

// The stored configuration is restored as the engine's restoreConfig does, setting every
// option of each loaded render system's section, but with a key written with spaces around
// its "=" read as the option it names, and an option the render system lacks named with the
// file rather than refused by the engine in words that name neither.
bool SVApplication::configure() {
    const rules::EngineConfiguration configuration =
        rules::readEngineConfiguration(mConfigFile, engineSettings(mConfigFile), renderSystemOptions(*root));
    settle(configuration.verdicts, "SVApplication::configure");
    Ogre::RenderSystem* chosen = nullptr;
    bool chosenNamed = false;
    for (const rules::EngineSetting& s : configuration.settings) {
        if (!s.section.empty()) {
            root->getRenderSystemByName(s.section)->setConfigOption(s.key, s.value);
        } else if (!chosenNamed) {
            chosen = root->getRenderSystemByName(s.value);
            chosenNamed = true;
        }
    }
    if (!chosen || !chosen->validateConfigOptions().empty())
        return false;
    root->setRenderSystem(chosen);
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

    // Ogre's configuration file sorts its sections by name; the locations go in in file order.
    // A damaged file is refused here, by name, before it can surface as some missing asset.
    requireRegularFile(kResourcesFile, "SVApplication::setupResources");
    mResourceLocations = parseResourceLocations(readWholeFile(kResourcesFile));
    settle(rules::judgeResourceLocations(kResourcesFile, locationsOnDisk(mResourceLocations)),
           "SVApplication::setupResources");
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const ResourceLocation& l : mResourceLocations)
        groups.addResourceLocation(l.name, l.type, l.group, false);
}

void SVApplication::createWorld() {
    world = new SVWorld(sceneManager, 0);
}

// An engine error can stop the reading part way: the overlays are read after the materials
// and fonts they name, and name what a damaged script lost, not the script. The error is held
// for the check, which names the damaged file.
void SVApplication::loadResources() {
    const SVHighQualityScripts scripts(SVGameData::getSingleton()->highQuality);
    const SVDeferredPictures deferred;
    const SVScriptReports::Watch watch(mScriptReports);
    try {
        Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
    } catch (const Ogre::Exception&) {
        mReadingStopped = std::current_exception();
    }
}

// The data set is checked whole before the first scene, in this order, once the viewport that
// the bloom is built on exists: the scripts against their list, with the programs they define,
// then the fonts, the meshes with their skeletons, the links of the shaders and the bloom. A
// file the engine could not read, or read only in part, is named here rather than when the
// play first needs what it lost.
void SVApplication::checkDataSet() {
    requireRegularFile(kScriptManifestFile, "SVApplication::checkDataSet");
    const SVScriptManifest manifest =
        SVScriptManifest::parse(readWholeFile(kScriptManifestFile), kScriptManifestFile);
    manifest.check(mScriptReports, std::exchange(mReadingStopped, nullptr));
    // Every scene fades with this curtain: locations that hold the wrong things show here,
    // naming what was searched, rather than as a missing overlay of the first scene.
    if (!Ogre::OverlayManager::getSingleton().getByName(kFadeOverlayName))
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                    std::string("The resource locations of \"") + kResourcesFile + "\" (" +
                        describeLocations(mResourceLocations) + ") hold no overlay " + kFadeOverlayName,
                    "SVApplication::checkDataSet");
    loadOverlayFonts();
    loadMeshes();
    warmUpPrograms(renderWindow, SVGameData::getSingleton()->highQuality ? kBloomCompositor : "");
}

void SVApplication::createSoundManager() {
    soundManager = new SoundManager();
    soundManager->Initialize();
}

void SVApplication::createFrameListener() {
    // Ogre's own "WINDOW" attribute is 0 for a window it did not make: the devices read the
    // program window, and every scene ends once it is closed.
    SVInputDevices::get().open(gameWindow);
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
    const double fixed = mFixedFrameTime;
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
