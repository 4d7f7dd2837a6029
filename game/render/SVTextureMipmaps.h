#pragma once

#include <OgreResourceGroupManager.h>

#include <memory>
#include <vector>

namespace Solvane {

class SVMipmapImageCodec;

// 2D textures get their mipmaps made on the CPU while their pictures are decoded: as many as
// each texture asks for (the texture manager's default unless its texture unit says otherwise),
// each level the 2 × 2 mean of the one above, uploaded by the engine as they are. The render
// system's own generation is not asked for then; on a software renderer it is a shader
// compiled the first time, which was the largest single cost of the start-up.
// While it lives it stands in for the engine's codecs of the plain picture formats, and hears
// from the resource loading which texture a picture is opened for. Make it once the root has
// loaded its plug-ins, and delete it before the root.
class SVTextureMipmaps : public Ogre::ResourceLoadingListener {
public:
    SVTextureMipmaps();
    ~SVTextureMipmaps() override;
    SVTextureMipmaps(const SVTextureMipmaps&) = delete;
    SVTextureMipmaps& operator=(const SVTextureMipmaps&) = delete;

    void resourceStreamOpened(const Ogre::String& name, const Ogre::String& group, Ogre::Resource* resource,
                              Ogre::DataStreamPtr& stream) override;

    // The mipmaps of the picture about to be decoded; 0 until the next picture of a texture
    // is opened.
    Ogre::uint32 takeWanted();

private:
    Ogre::uint32 mWanted = 0;
    std::vector<std::unique_ptr<SVMipmapImageCodec>> mCodecs;
    Ogre::ResourceLoadingListener* mPrevious = nullptr;
};

}
