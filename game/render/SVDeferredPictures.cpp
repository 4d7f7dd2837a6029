/*
 * Keeps the named materials from loading as they are created. A resource-group listener,
 * registered for the object's lifetime, marks each one as background-loaded. load clears that mark
 * and loads the material when a scene needs it.
 */
#include "game/render/SVDeferredPictures.h"

#include "game/rules/ResultRules.h"

#include <OgreMaterialManager.h>

#include <algorithm>

namespace Solvane {

SVDeferredPictures::SVDeferredPictures(std::vector<std::string> materials) : mMaterials(std::move(materials)) {
    Ogre::ResourceGroupManager::getSingleton().addResourceGroupListener(this);
}

SVDeferredPictures::~SVDeferredPictures() {
    // The manager may already be gone when this object is destroyed; then there is nothing to
    // deregister from.
    if (Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr())
        groups->removeResourceGroupListener(this);
}

// A resource marked for background loading ignores every load() until the mark is taken off
// again; nothing here loads in the background.
void SVDeferredPictures::resourceCreated(const Ogre::ResourcePtr& resource) {
    // Matches only materials, by exact name in any group.
    if (resource && resource->getCreator() == Ogre::MaterialManager::getSingletonPtr() &&
        std::find(mMaterials.begin(), mMaterials.end(), resource->getName()) != mMaterials.end())
        resource->setBackgroundLoaded(true);
}

std::vector<std::string> SVDeferredPictures::resultBackgrounds() {
    std::vector<std::string> names;
    // Numbers run from 1 to kResultBackgroundCount inclusive.
    for (int i = 1; i <= rules::kResultBackgroundCount; ++i)
        names.push_back(rules::resultBackgroundName(i));
    return names;
}

void SVDeferredPictures::load(const Ogre::MaterialPtr& material) {
    if (!material)
        return;
    // Clearing the mark comes first; while it is set, load() does nothing.
    material->setBackgroundLoaded(false);
    material->load();
}

}
