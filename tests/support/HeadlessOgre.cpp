#include "tests/support/HeadlessOgre.h"

#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreGpuProgramManager.h>
#include <OgreOverlaySystem.h>
#include <OgreTextureManager.h>

namespace TestSupport {

HeadlessOgre& HeadlessOgre::get() {
    // Lives until the process ends; one Root per test binary.
    static HeadlessOgre instance;
    return instance;
}

HeadlessOgre::HeadlessOgre() {
    mRoot = new Ogre::Root("", "", "");
    new Ogre::DefaultHardwareBufferManager();
    new Ogre::DefaultTextureManager();
    // Materials that name GPU programs (the bloom passes) need a program manager to parse.
    new Ogre::GpuProgramManager();
    // Particle systems and animations attached to nodes need the controllers.
    if (!Ogre::ControllerManager::getSingletonPtr())
        new Ogre::ControllerManager();
    mRoot->loadPlugin(std::string(OGRE_PLUGIN_DIR) + "/Plugin_ParticleFX");
    mRoot->loadPlugin(std::string(OGRE_PLUGIN_DIR) + "/Codec_STBI");
    Ogre::MaterialManager::getSingleton().initialise();
    Ogre::MeshManager::getSingleton()._initialise();
    Ogre::ParticleSystemManager::getSingleton()._initialise();
    mOverlaySystem = new Ogre::OverlaySystem();
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(
        SOLVANE_MEDIA_DIR, "FileSystem", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
    mSceneManager = mRoot->createSceneManager();
    mSceneManager->addRenderQueueListener(mOverlaySystem);
}

HeadlessOgre::~HeadlessOgre() {
    // Static destruction order is not ours to choose: leave the engine to the process end.
}

}
