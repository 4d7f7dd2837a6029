#include "game/render/SVTextureMipmaps.h"

#include "game/render/SVMipmapImageCodec.h"

#include <OgreTexture.h>

namespace Solvane {

namespace {

// Formats whose files hold one picture and no mipmaps of their own.
const char* const kPlainFormats[] = {"png", "jpg", "jpeg", "bmp", "tga", "gif", "psd"};

}

SVTextureMipmaps::SVTextureMipmaps() {
    for (const char* format : kPlainFormats) {
        if (!Ogre::Codec::isCodecRegistered(format))
            continue;
        Ogre::Codec* codec = Ogre::Codec::getCodec(format);
        mCodecs.push_back(std::make_unique<SVMipmapImageCodec>(codec, *this));
        Ogre::Codec::unregisterCodec(codec);
        Ogre::Codec::registerCodec(mCodecs.back().get());
    }
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    mPrevious = groups.getLoadingListener();
    groups.setLoadingListener(this);
}

SVTextureMipmaps::~SVTextureMipmaps() {
    if (Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr()) {
        if (groups->getLoadingListener() == this)
            groups->setLoadingListener(mPrevious);
    }
    for (const std::unique_ptr<SVMipmapImageCodec>& codec : mCodecs) {
        Ogre::Codec::unregisterCodec(codec.get());
        Ogre::Codec::registerCodec(codec->decoder());
    }
}

// A picture opened for anything but a texture (a plain image) keeps having no mipmaps. A
// texture made without automatic mipmaps never had them generated, and does not get them now.
// Cube maps (the sky boxes) are left to the render system: they come with a stage, not at
// start-up, and the engine holds all six decoded faces before it uploads them, so chains of
// their own would add a third to that peak of memory.
void SVTextureMipmaps::resourceStreamOpened(const Ogre::String& name, const Ogre::String& group,
                                            Ogre::Resource* resource, Ogre::DataStreamPtr& stream) {
    if (mPrevious)
        mPrevious->resourceStreamOpened(name, group, resource, stream);
    const Ogre::Texture* texture = dynamic_cast<const Ogre::Texture*>(resource);
    const bool madeHere = texture && texture->getTextureType() != Ogre::TEX_TYPE_CUBE_MAP &&
                          (texture->getUsage() & Ogre::TU_AUTOMIPMAP);
    mWanted = madeHere ? texture->getNumMipmaps() : 0;
}

Ogre::uint32 SVTextureMipmaps::takeWanted() {
    const Ogre::uint32 wanted = mWanted;
    mWanted = 0;
    return wanted;
}

}
