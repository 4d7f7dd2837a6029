#pragma once

#include <OgreMaterial.h>
#include <OgreResourceGroupManager.h>

#include <string>
#include <vector>

namespace Solvane {

// While it lives, the given materials are held back from loading as they are created: the
// overlay scripts that name the result screen's six backgrounds would otherwise load every one
// of their full-screen pictures at start-up, though a result shows one. The scene that shows a
// background loads its material (and so its picture) with `load`. Names and groups stay as
// the scripts give them; only the moment of loading moves.
class SVDeferredPictures : public Ogre::ResourceGroupListener {
public:
    explicit SVDeferredPictures(std::vector<std::string> materials = resultBackgrounds());
    ~SVDeferredPictures() override;
    SVDeferredPictures(const SVDeferredPictures&) = delete;
    SVDeferredPictures& operator=(const SVDeferredPictures&) = delete;

    void resourceCreated(const Ogre::ResourcePtr& resource) override;

    // The materials of the elements "result/back1" to "result/back6", which the overlay
    // scripts name like their elements.
    static std::vector<std::string> resultBackgrounds();
    // Loads a material held back, with its pictures; does nothing to one already loaded.
    static void load(const Ogre::MaterialPtr& material);

private:
    std::vector<std::string> mMaterials;
};

}
