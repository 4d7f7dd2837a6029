// The floor of the frame benchmark: the least a program on this stack does to show frames.
// The game's plug-ins and engine configuration from the working folder, a 640 × 480 window of
// the engine's own, an empty scene, and the game's frame pacing. It runs until it is killed.
#include "game/rules/FramePacing.h"

#include <OgreCamera.h>
#include <OgreRenderSystem.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include <chrono>
#include <thread>

int main() {
    using Clock = std::chrono::steady_clock;
    Ogre::Root root("Plugins.cfg", "ogre.cfg", "Ogre.log");
    if (!root.restoreConfig())
        return 1;
    Ogre::RenderWindow* window = root.initialise(true, "floor");
    Ogre::SceneManager* sceneManager = root.createSceneManager();
    window->addViewport(sceneManager->createCamera("camera"));

    root.getRenderSystem()->_initRenderTargets();
    root.clearEventTimes();
    const Clock::time_point origin = Clock::now();
    double due = 0;
    while (root.renderOneFrame()) {
        due = Solvane::rules::nextFrameStart(due, std::chrono::duration<double>(Clock::now() - origin).count());
        std::this_thread::sleep_until(origin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(due)));
    }
    return 0;
}
