#pragma once

#include <string>

namespace Ogre {
class Root;
class SceneManager;
class OverlaySystem;
}

namespace TestSupport {

// Ogre without a render system or X server: one Root for the whole test binary, with no-op
// textures (DefaultTextureManager: fonts and images never reach pixels) and the
// hardware buffer, material, mesh, particle (Plugin_ParticleFX) and overlay managers ready,
// and the built data set (media folder of the runnable tree) in group "General".
//
// Call HeadlessOgre::get() from a test; the first call starts Ogre, the process end stops it.
// Every test gets the same scene manager: clear what you create.
class HeadlessOgre {
public:
    static HeadlessOgre& get();

    Ogre::Root* root() const { return mRoot; }
    Ogre::SceneManager* sceneManager() const { return mSceneManager; }
    Ogre::OverlaySystem* overlaySystem() const { return mOverlaySystem; }

    ~HeadlessOgre();

private:
    HeadlessOgre();
    Ogre::Root* mRoot = nullptr;
    Ogre::SceneManager* mSceneManager = nullptr;
    Ogre::OverlaySystem* mOverlaySystem = nullptr;
};

}
