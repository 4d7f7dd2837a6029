/*
 * Wraps one engine picture codec so that decoding can add a mipmap chain built on the CPU. decode
 * consumes the level count that the owning SVTextureMipmaps recorded for the picture just opened,
 * and lets the wrapped codec decode. It then passes the result to mipmapped, which fills one
 * buffer level by level, each level scaled from the one above. Encoding and type queries go
 * straight to the wrapped codec.
 */
#include "game/render/SVMipmapImageCodec.h"

#include "game/render/SVTextureMipmaps.h"

#include <algorithm>

namespace Solvane {

Ogre::uint32 mipmapCount(Ogre::uint32 width, Ogre::uint32 height, Ogre::uint32 wanted) {
    Ogre::uint32 levels = 0;
    // Counts halvings of the larger side down to 1. For 256 × 64 with 10 wanted, 256 halves eight
    // times, so this gives 8 levels; the smaller side is clamped at 1 later.
    for (Ogre::uint32 size = std::max(width, height); size > 1 && levels < wanted; size /= 2)
        ++levels;
    return levels;
}

bool mipmapped(const Ogre::Image& picture, Ogre::uint32 count, Ogre::Image& into) {
    if (picture.getNumMipmaps() > 0 || picture.getNumFaces() != 1 || picture.getDepth() != 1 ||
        Ogre::PixelUtil::isCompressed(picture.getFormat()))
        return false;
    const Ogre::uint32 width = picture.getWidth();
    const Ogre::uint32 height = picture.getHeight();
    const Ogre::uint32 levels = mipmapCount(width, height, count);
    if (levels == 0)
        return false;
    const Ogre::PixelFormat format = picture.getFormat();
    // Holds the full picture and every level below it, laid out one after another in the order
    // loadDynamicImage reads them.
    const size_t size = Ogre::Image::calculateSize(levels, 1, width, height, 1, format);
    Ogre::uchar* chain = OGRE_ALLOC_T(Ogre::uchar, size, Ogre::MEMCATEGORY_GENERAL);
    Ogre::uint32 levelWidth = width, levelHeight = height;
    Ogre::uchar* level = chain;
    Ogre::PixelBox above(width, height, 1, format, level);
    Ogre::PixelUtil::bulkPixelConversion(picture.getPixelBox(), above);
    for (Ogre::uint32 mip = 1; mip <= levels; ++mip) {
        // Steps past the level just written. For example, 256 × 64 RGBA takes 65536 bytes before
        // the 128 × 32 level starts.
        level += Ogre::PixelUtil::getMemorySize(levelWidth, levelHeight, 1, format);
        levelWidth = std::max(1u, levelWidth / 2);
        levelHeight = std::max(1u, levelHeight / 2);
        const Ogre::PixelBox below(levelWidth, levelHeight, 1, format, level);
        Ogre::Image::scale(above, below, Ogre::Image::FILTER_BILINEAR);
        // The new level becomes the source of the next, so each level is a halving of its
        // neighbour, not of the full picture.
        above = below;
    }
    // The true flag gives `into` ownership of the buffer, to free with the engine's allocator.
    into.loadDynamicImage(chain, width, height, 1, format, true, 1, levels);
    return true;
}

SVMipmapImageCodec::SVMipmapImageCodec(Ogre::Codec* decoder, SVTextureMipmaps& owner)
    : mDecoder(decoder), mOwner(owner) {}

Ogre::String SVMipmapImageCodec::getType() const { return mDecoder->getType(); }

Ogre::String SVMipmapImageCodec::magicNumberToFileExt(const char* magicNumber, size_t maxBytes) const {
    return mDecoder->magicNumberToFileExt(magicNumber, maxBytes);
}

// The picture is decoded into an image of our own, which owns what the engine's codec
// allocated and frees it; the image being loaded then takes the chain, or else a copy.
void SVMipmapImageCodec::decode(const Ogre::DataStreamPtr& input, const Ogre::Any& output) const {
    // Reading the count resets it to 0, so a later decode that no texture stream announced gets no
    // mipmaps.
    const Ogre::uint32 wanted = mOwner.takeWanted();
    if (wanted == 0) {
        mDecoder->decode(input, output);
        return;
    }
    Ogre::Image* image = Ogre::any_cast<Ogre::Image*>(output);
    Ogre::Image decoded;
    decoded.freeMemory();
    mDecoder->decode(input, Ogre::Any(&decoded));
    if (!mipmapped(decoded, wanted, *image))
        *image = decoded;
}

Ogre::DataStreamPtr SVMipmapImageCodec::encode(const Ogre::Any& input) const { return mDecoder->encode(input); }

void SVMipmapImageCodec::encodeToFile(const Ogre::Any& input, const Ogre::String& outFileName) const {
    mDecoder->encodeToFile(input, outFileName);
}

}
