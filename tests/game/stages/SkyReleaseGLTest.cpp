// Under X with the GL render system: a stage keeps only its own sky loaded, so playing the
// stages one after another does not pile up their cube maps.
#include "game/stages/StageSkies.h"
#include "tests/game/render/GLRoot.h"

#include <gtest/gtest.h>

namespace {

Ogre::MaterialPtr sky(const char* name)
{
    return Ogre::MaterialManager::getSingleton().getByName(name, "General");
}

bool textureLoaded(const char* name)
{
    const Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().getByName(name, "General");
    return texture && texture->isLoaded();
}

TEST(SkiesGL, OnlyTheStagesOwnSkyStaysLoaded)
{
    GLRoot::get();
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    const size_t before = textures.getMemoryUsage();
    // As two plays, of the Water and then the Earth stage, leave them.
    for (const char* name : {"water", "earth"}) {
        ASSERT_TRUE(sky(name)) << name;
        sky(name)->load();
    }
    ASSERT_TRUE(textureLoaded("water.jpg"));
    ASSERT_TRUE(textureLoaded("earth.jpg"));
    const size_t bothLoaded = textures.getMemoryUsage();

    Solvane::stages::releaseOtherSkies("earth");
    EXPECT_FALSE(textureLoaded("water.jpg"));
    EXPECT_FALSE(sky("water")->isLoaded());
    EXPECT_TRUE(textureLoaded("earth.jpg"));
    EXPECT_TRUE(sky("earth")->isLoaded());
    // At least the six faces of one sky, at a byte per colour, were given back.
    EXPECT_GE(bothLoaded - textures.getMemoryUsage(), size_t(6) * 1024 * 1024 * 3);

    // Playing the Water stage again brings its sky back whole.
    sky("water")->load();
    EXPECT_TRUE(textureLoaded("water.jpg"));
    const Ogre::TexturePtr water = textures.getByName("water.jpg", "General");
    EXPECT_EQ(Ogre::TEX_TYPE_CUBE_MAP, water->getTextureType());
    EXPECT_EQ(1024u, water->getWidth());

    Solvane::stages::releaseOtherSkies("");
    for (const char* name : {"water.jpg", "earth.jpg"})
        EXPECT_FALSE(textureLoaded(name)) << name;
    EXPECT_EQ(before, textures.getMemoryUsage());
}

}
