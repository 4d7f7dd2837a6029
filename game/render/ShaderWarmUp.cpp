#include "game/render/ShaderWarmUp.h"

#include "game/render/CompositorCheck.h"
#include "game/render/SVHighQualityScripts.h"
#include "game/render/ShaderLinks.h"

#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayManager.h>
#include <OgreOverlaySystem.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgrePass.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>
#include <OgreViewport.h>

#include <algorithm>
#include <vector>

namespace Solvane {

namespace {

const char* const kWarmUpName = "SVWarmUp";
// Above any viewport of the game's, and taken off the window again once drawn.
constexpr int kWarmUpZOrder = 1000;
// A corner of the window: the driver compiles the same for a few pixels as for all of them.
constexpr Ogre::Real kWarmUpSize = 0.125f;
// In front of the camera, far enough for the largest mesh to be in view.
constexpr Ogre::Real kDistance = 400;
// Long enough for every template's emitters to have sent particles out.
constexpr Ogre::Real kParticleSeconds = 1.5f;
constexpr Ogre::Real kParticleStep = 0.1f;

bool hasPrograms(const Ogre::Material& material) {
    for (const Ogre::Technique* technique : material.getTechniques()) {
        for (const Ogre::Pass* pass : technique->getPasses()) {
            if (pass->isProgrammable())
                return true;
        }
    }
    return false;
}

bool isSky(const Ogre::Material& material) {
    const Ogre::Technique* technique = material.getNumTechniques() ? material.getTechnique(0) : nullptr;
    const Ogre::Pass* pass = technique && technique->getNumPasses() ? technique->getPass(0) : nullptr;
    return pass && pass->getNumTextureUnitStates() &&
           pass->getTextureUnitState(0)->getTextureType() == Ogre::TEX_TYPE_CUBE_MAP;
}

// `element` or one inside it has a material held back from loading until a scene shows it.
bool holdsBack(const Ogre::OverlayElement* element) {
    const Ogre::MaterialPtr& material = element->getMaterial();
    if (material && material->isBackgroundLoaded())
        return true;
    if (!element->isContainer())
        return false;
    for (const auto& child : static_cast<const Ogre::OverlayContainer*>(element)->getChildren()) {
        if (holdsBack(child.second))
            return true;
    }
    return false;
}

// One viewport update into the back buffer, with no swap.
void drawOnce(Ogre::RenderWindow* window, Ogre::Viewport* viewport) {
    window->_beginUpdate();
    window->_updateViewport(viewport, false);
    window->_endUpdate();
}

enum class Shown { Programmed, Everything };

// What the play can show, or only what has GPU programs, in a scene manager of its own.
class WarmUpScene {
public:
    WarmUpScene(Shown shown, Ogre::OverlaySystem* overlays)
        : mScene(Ogre::Root::getSingleton().createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME,
                                                                 kWarmUpName)),
          mOverlays(overlays) {
        if (mOverlays)
            mScene->addRenderQueueListener(mOverlays);
        mCamera = mScene->createCamera(kWarmUpName);
        mCamera->setNearClipDistance(1);
        mCamera->setFOVy(Ogre::Degree(90));
        mScene->getRootSceneNode()->attachObject(mCamera);
        if (shown == Shown::Everything) {
            addMeshes();
            addParticles();
            showOverlays();
        }
        addMaterials(shown);
    }
    ~WarmUpScene() {
        for (Ogre::Overlay* overlay : mShown)
            overlay->hide();
        if (mOverlays)
            mScene->removeRenderQueueListener(mOverlays);
        mScene->clearScene();
        Ogre::Root::getSingleton().destroySceneManager(mScene);
    }
    WarmUpScene(const WarmUpScene&) = delete;
    WarmUpScene& operator=(const WarmUpScene&) = delete;

    Ogre::Camera* camera() const { return mCamera; }

    void log() const {
        Ogre::LogManager::getSingleton().logMessage(
            "Warm-up: " + std::to_string(mMeshes) + " meshes, " + std::to_string(mTemplates) +
            " particle templates, " + std::to_string(mShown.size()) + " overlays and " + std::to_string(mOthers) +
            " other materials drawn once");
    }

private:
    Ogre::SceneNode* inFront() {
        return mScene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 0, -kDistance));
    }

    void addMeshes() {
        Ogre::ResourceManager::ResourceMapIterator meshes = Ogre::MeshManager::getSingleton().getResourceIterator();
        while (meshes.hasMoreElements()) {
            const Ogre::MeshPtr mesh = Ogre::static_pointer_cast<Ogre::Mesh>(meshes.getNext());
            if (!mesh->isLoaded() || mesh->getNumSubMeshes() == 0)
                continue;
            inFront()->attachObject(mScene->createEntity(mesh));
            ++mMeshes;
        }
    }

    void addParticles() {
        Ogre::ParticleSystemManager::ParticleSystemTemplateIterator templates =
            Ogre::ParticleSystemManager::getSingleton().getTemplateIterator();
        while (templates.hasMoreElements()) {
            const Ogre::String name = templates.peekNextKey();
            templates.moveNext();
            Ogre::ParticleSystem* particles = mScene->createParticleSystem(kWarmUpName + name, name);
            particles->setBoundsAutoUpdated(false);
            particles->setBounds(Ogre::AxisAlignedBox::BOX_INFINITE);
            inFront()->attachObject(particles);
            particles->fastForward(kParticleSeconds, kParticleStep);
            ++mTemplates;
        }
    }

    // The scripts' materials that the play sets on entities or billboards itself (the arena,
    // the pickup rings), or only those with GPU programs. The bloom's own are drawn by its
    // compositor.
    void addMaterials(Shown shown) {
        Ogre::ResourceManager::ResourceMapIterator materials =
            Ogre::MaterialManager::getSingleton().getResourceIterator();
        while (materials.hasMoreElements()) {
            const Ogre::MaterialPtr material = Ogre::static_pointer_cast<Ogre::Material>(materials.getNext());
            // A material held back from loading is drawn with its picture when a scene shows it.
            if (material->getOrigin().empty() || SVHighQualityScripts::onlyForHighQuality(material->getOrigin()) ||
                material->isBackgroundLoaded() || isSky(*material) ||
                (shown == Shown::Programmed && !hasPrograms(*material)))
                continue;
            Ogre::Entity* plane = mScene->createEntity(Ogre::SceneManager::PT_PLANE);
            plane->setMaterial(material);
            inFront()->attachObject(plane);
            Ogre::BillboardSet* billboards = mScene->createBillboardSet(1);
            billboards->setMaterial(material);
            billboards->createBillboard(Ogre::Vector3::ZERO);
            inFront()->attachObject(billboards);
            ++mOthers;
        }
    }

    // Not one that holds a material held back from loading: drawing it would load its picture.
    void showOverlays() {
        if (!mOverlays)
            return;
        Ogre::OverlayManager::OverlayMapIterator overlays = Ogre::OverlayManager::getSingleton().getOverlayIterator();
        while (overlays.hasMoreElements()) {
            Ogre::Overlay* overlay = overlays.getNext();
            const auto& elements = overlay->get2DElements();
            if (overlay->isVisible() ||
                std::any_of(elements.begin(), elements.end(), [](const Ogre::OverlayElement* e) { return holdsBack(e); }))
                continue;
            overlay->show();
            mShown.push_back(overlay);
        }
    }

    Ogre::SceneManager* mScene;
    Ogre::OverlaySystem* mOverlays;
    Ogre::Camera* mCamera = nullptr;
    std::vector<Ogre::Overlay*> mShown;
    int mMeshes = 0;
    int mTemplates = 0;
    int mOthers = 0;
};

// Draws `shown` once, and through `bloomCompositor` once more when it is given.
void warmUp(Shown shown, Ogre::RenderWindow* window, Ogre::OverlaySystem* overlays,
            const Ogre::String& bloomCompositor) {
    WarmUpScene scene(shown, overlays);
    Ogre::Viewport* viewport = window->addViewport(scene.camera(), kWarmUpZOrder, 0, 0, kWarmUpSize, kWarmUpSize);
    viewport->setAutoUpdated(false);
    try {
        drawOnce(window, viewport);
        if (!bloomCompositor.empty())
            checkCompositor(viewport, bloomCompositor, [&] { drawOnce(window, viewport); });
    } catch (...) {
        window->removeViewport(kWarmUpZOrder);
        throw;
    }
    window->removeViewport(kWarmUpZOrder);
    scene.log();
}

}

void warmUpPrograms(Ogre::RenderWindow* window, const Ogre::String& bloomCompositor) {
    warmUp(Shown::Programmed, window, nullptr, bloomCompositor);
    checkShaderLinks();
}

void warmUpPlay(Ogre::RenderWindow* window, Ogre::OverlaySystem* overlays, const Ogre::String& bloomCompositor) {
    warmUp(Shown::Everything, window, overlays, bloomCompositor);
}

}
