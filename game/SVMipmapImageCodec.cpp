/*
 * Wraps another image codec so that decoded images gain a mipmap chain built in memory. decode
 * takes the owner's wanted level count, lets the wrapped decoder fill the image, then addMipmaps
 * builds each level from the one before with bilinear scaling. Type, extension detection and
 * encoding pass to the wrapped codec unchanged.
 */
#include "game/SVMipmapImageCodec.h"

#include "game/SVTextureMipmaps.h"

#include <algorithm>

namespace Solvane {

// Counts halvings of the larger side down to 1, capped at wanted: 256x64 with wanted 10 gives 8
// levels, and with wanted 3 gives 3.
Ogre::uint32 mipmapCount(Ogre::uint32 width, Ogre::uint32 height, Ogre::uint32 wanted) {
    Ogre::uint32 levels = 0;
    for (Ogre::uint32 size = std::max(width, height); size > 1 && levels < wanted; size /= 2)
        ++levels;
    return levels;
}

void addMipmaps(Ogre::Image& image, Ogre::uint32 count) {
    // Images that already have mipmaps, several faces, a depth above 1 or a compressed format are
    // left as decoded.
    if (image.getNumMipmaps() > 0 || image.getNumFaces() != 1 || image.getDepth() != 1 ||
        Ogre::PixelUtil::isCompressed(image.getFormat()))
        return;
    const Ogre::uint32 width = image.getWidth();
    const Ogre::uint32 height = image.getHeight();
    const Ogre::uint32 levels = mipmapCount(width, height, count);
    if (levels == 0)
        return;
    // The chain is built beside the decoded picture and then handed to the image, which frees
    // the picture: one copy of the full size at a time, however large the texture.
    const Ogre::PixelFormat format = image.getFormat();
    // The size holds the full picture plus `levels` smaller ones, so every offset the loop reaches
    // stays inside the buffer.
    const size_t size = Ogre::Image::calculateSize(levels, 1, width, height, 1, format);
    Ogre::uchar* chain = OGRE_ALLOC_T(Ogre::uchar, size, Ogre::MEMCATEGORY_GENERAL);
    Ogre::uint32 levelWidth = width, levelHeight = height;
    Ogre::uchar* level = chain;
    Ogre::PixelBox above(width, height, 1, format, level);
    Ogre::PixelUtil::bulkPixelConversion(image.getPixelBox(), above);
    for (Ogre::uint32 mip = 1; mip <= levels; ++mip) {
        level += Ogre::PixelUtil::getMemorySize(levelWidth, levelHeight, 1, format);
        levelWidth = std::max(1u, levelWidth / 2);
        levelHeight = std::max(1u, levelHeight / 2);
        const Ogre::PixelBox below(levelWidth, levelHeight, 1, format, level);
        // Each level is scaled from the one just made, not from the full picture, and neither side
        // goes below 1.
        Ogre::Image::scale(above, below, Ogre::Image::FILTER_BILINEAR);
        above = below;
    }
    image.loadDynamicImage(chain, width, height, 1, format, true, 1, levels);
}

SVMipmapImageCodec::SVMipmapImageCodec(Ogre::Codec* decoder, SVTextureMipmaps& owner)
    : mDecoder(decoder), mOwner(owner) {}

Ogre::String SVMipmapImageCodec::getType() const { return mDecoder->getType(); }

Ogre::String SVMipmapImageCodec::magicNumberToFileExt(const char* magicNumber, size_t maxBytes) const {
    return mDecoder->magicNumberToFileExt(magicNumber, maxBytes);
}

void SVMipmapImageCodec::decode(const Ogre::DataStreamPtr& input, const Ogre::Any& output) const {
    // The count is taken before the wrapped decode runs, then applied to the image that decode
    // fills.
    const Ogre::uint32 wanted = mOwner.takeWanted();
    mDecoder->decode(input, output);
    addMipmaps(*Ogre::any_cast<Ogre::Image*>(output), wanted);
}

Ogre::DataStreamPtr SVMipmapImageCodec::encode(const Ogre::Any& input) const { return mDecoder->encode(input); }

void SVMipmapImageCodec::encodeToFile(const Ogre::Any& input, const Ogre::String& outFileName) const {
    mDecoder->encodeToFile(input, outFileName);
}

}
