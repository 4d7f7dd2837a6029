#include "game/render/ResourceLoads.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreFont.h>
#include <OgreFontManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayManager.h>
#include <OgreSceneManager.h>
#include <OgreTextAreaOverlayElement.h>

namespace Solvane {

namespace {

const char* const kDamaged = " (is the file damaged?): ";

void loadFont(const Ogre::FontPtr& font) {
    if (!font || font->isLoaded())
        return;
    try {
        font->load();
    } catch (const Ogre::FileNotFoundException&) {
        throw;
    } catch (const Ogre::Exception& e) {
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Font " + font->getName() + " of resource group " + font->getGroup() +
                        " could not be made from " + font->getSource() + kDamaged + e.getDescription(),
                    "loadOverlayFonts");
    }
}

void loadFontsOf(const Ogre::OverlayElement* element) {
    if (element->getTypeName() == "TextArea")
        loadFont(static_cast<const Ogre::TextAreaOverlayElement*>(element)->getFont());
    if (element->isContainer()) {
        for (const auto& child : static_cast<const Ogre::OverlayContainer*>(element)->getChildren())
            loadFontsOf(child.second);
    }
}

}

Ogre::Entity* createEntityOfMesh(Ogre::SceneManager* sceneManager, const Ogre::String& name,
                                 const Ogre::String& mesh) {
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    try {
        meshes.load(mesh, Ogre::RGN_AUTODETECT);
    } catch (const Ogre::FileNotFoundException&) {
        throw;
    } catch (const Ogre::Exception& e) {
        const Ogre::MeshPtr failed = meshes.getByName(mesh, Ogre::RGN_AUTODETECT);
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Mesh " + mesh + " of resource group " + (failed ? failed->getGroup() : Ogre::String("-")) +
                        " could not be read" + kDamaged + e.getDescription(),
                    "createEntityOfMesh");
    }
    return sceneManager->createEntity(name, mesh);
}

void loadOverlayFonts() {
    Ogre::OverlayManager::OverlayMapIterator overlays = Ogre::OverlayManager::getSingleton().getOverlayIterator();
    while (overlays.hasMoreElements()) {
        for (const Ogre::OverlayContainer* element : overlays.getNext()->get2DElements())
            loadFontsOf(element);
    }
}

}
