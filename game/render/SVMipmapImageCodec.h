#pragma once

#include <OgreImage.h>
#include <OgreImageCodec.h>

namespace Solvane {

class SVTextureMipmaps;

// Stands in for the engine's codec of one plain picture format: a decoded 2D picture leaves
// with the mipmaps its texture asked for (SVTextureMipmaps says how many). Encoding
// (screenshots) goes to the engine's codec unchanged.
class SVMipmapImageCodec : public Ogre::ImageCodec {
public:
    SVMipmapImageCodec(Ogre::Codec* decoder, SVTextureMipmaps& owner);

    Ogre::String getType() const override;
    Ogre::String magicNumberToFileExt(const char* magicNumber, size_t maxBytes) const override;
    void decode(const Ogre::DataStreamPtr& input, const Ogre::Any& output) const override;
    Ogre::DataStreamPtr encode(const Ogre::Any& input) const override;
    void encodeToFile(const Ogre::Any& input, const Ogre::String& outFileName) const override;

    Ogre::Codec* decoder() const { return mDecoder; }

private:
    Ogre::Codec* mDecoder;
    SVTextureMipmaps& mOwner;
};

// The number of mipmaps a picture of this size can have below its full size, at most `wanted`.
Ogre::uint32 mipmapCount(Ogre::uint32 width, Ogre::uint32 height, Ogre::uint32 wanted);

// Puts into `into` a 2D picture without mipmaps together with `count` of them (fewer if it is
// too small), each level made from the one above by halving with a bilinear filter, which for
// a halving is the 2 × 2 mean. False, and `into` untouched, for a picture with mipmaps, faces,
// depth or a compressed format, and when there is no level to make.
bool mipmapped(const Ogre::Image& picture, Ogre::uint32 count, Ogre::Image& into);

}
