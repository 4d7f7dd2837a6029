#pragma once

// One GL root for a test binary, with a render window of Ogre's own, the overlay system and
// the built data set in group "General". Made on first use, left to the process end.
#include "tests/support/ScratchDir.h"

#include <Ogre.h>
#include <OgreOverlaySystem.h>

#include <vector>

class GLRoot {
public:
    static GLRoot& get()
    {
        static GLRoot instance;
        return instance;
    }
    Ogre::Root* root = nullptr;
    Ogre::RenderWindow* window = nullptr;
    Ogre::SceneManager* sceneManager = nullptr;
    Ogre::Camera* camera = nullptr;
    Ogre::Viewport* viewport = nullptr;
    Ogre::OverlaySystem* overlays = nullptr;

private:
    GLRoot()
    {
        root = new Ogre::Root("", "", scratch.file("Ogre.log"));
        root->loadPlugin(std::string(OGRE_PLUGIN_DIR) + "/RenderSystem_GL");
        root->loadPlugin(std::string(OGRE_PLUGIN_DIR) + "/Plugin_ParticleFX");
        root->loadPlugin(std::string(OGRE_PLUGIN_DIR) + "/Codec_STBI");
        Ogre::RenderSystem* rs = root->getRenderSystemByName("OpenGL Rendering Subsystem");
        rs->setConfigOption("RTT Preferred Mode", "FBO");
        root->setRenderSystem(rs);
        root->initialise(false);
        window = root->createRenderWindow("bloom", 320, 240, false);
        // Before the groups are initialised: it reads the overlay and font scripts.
        overlays = new Ogre::OverlaySystem;
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(SOLVANE_MEDIA_DIR, "FileSystem", "General");
        Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
        sceneManager = root->createSceneManager();
        sceneManager->addRenderQueueListener(overlays);
        camera = sceneManager->createCamera("PlayerCam");
        viewport = window->addViewport(camera);
    }
    TestSupport::ScratchDir scratch;
};

// A window's or a render texture's pixels after a frame, as grey levels 0..255 (the mean of
// red, green and blue).
class Frame {
public:
    explicit Frame(Ogre::RenderTarget* target) : mWidth(target->getWidth()), mHeight(target->getHeight())
    {
        mBytes.resize(std::size_t(mWidth) * mHeight * 4);
        const Ogre::PixelBox box(mWidth, mHeight, 1, Ogre::PF_BYTE_RGBA, mBytes.data());
        target->copyContentsToMemory(Ogre::Box(0, 0, mWidth, mHeight), box);
    }
    int grey(unsigned x, unsigned y) const
    {
        const unsigned char* p = &mBytes[(std::size_t(y) * mWidth + x) * 4];
        return (p[0] + p[1] + p[2]) / 3;
    }
    // One channel, 0 red, 1 green, 2 blue, 0..255.
    int channel(unsigned x, unsigned y, int c) const { return mBytes[(std::size_t(y) * mWidth + x) * 4 + c]; }

private:
    unsigned mWidth, mHeight;
    std::vector<unsigned char> mBytes;
};
