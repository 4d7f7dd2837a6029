// Under X with the GL render system: a stage keeps only its own sky loaded, so playing the
// stages one after another does not pile up their cube maps. What the process gives back to the
// system is a figure of bench_frame (cycle_rss_mib), not a check here.
#include "game/stages/StageSkies.h"
#include "tests/game/render/GLRoot.h"

#include <gtest/gtest.h>

namespace {

Ogre::MaterialPtr sky(const char* name)
{
    return Ogre::MaterialManager::getSingleton().getByName(name, "General");
}

Ogre::TexturePtr cubeMap(const char* name)
{
    return Ogre::TextureManager::getSingleton().getByName(name, "General");
}

bool textureLoaded(const char* name)
{
    const Ogre::TexturePtr texture = cubeMap(name);
    return texture && texture->isLoaded();
}

TEST(SkiesGL, OnlyTheStagesOwnSkyStaysLoaded)
{
    GLRoot::get();
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    const size_t before = textures.getMemoryUsage();
    // A sky shown and released once already, as by an earlier play.
    sky("air")->load();
    Solvane::stages::releaseOtherSkies("");
    // As two plays, of the Water and then the Earth stage, leave them.
    for (const char* name : {"water", "earth"}) {
        ASSERT_TRUE(sky(name)) << name;
        sky(name)->load();
    }
    ASSERT_TRUE(textureLoaded("water.jpg"));
    ASSERT_TRUE(textureLoaded("earth.jpg"));
    const Ogre::uint32 faceSize = cubeMap("water.jpg")->getWidth();
    // The six faces of one sky at a byte per colour, as the least a released sky gives back.
    const size_t oneSky = size_t(6) * faceSize * faceSize * 3;
    const size_t bothLoaded = textures.getMemoryUsage();

    Solvane::stages::releaseOtherSkies("earth");
    EXPECT_FALSE(textureLoaded("water.jpg"));
    EXPECT_FALSE(sky("water")->isLoaded());
    EXPECT_TRUE(textureLoaded("earth.jpg"));
    EXPECT_TRUE(sky("earth")->isLoaded());
    EXPECT_GE(bothLoaded - textures.getMemoryUsage(), oneSky);

    // Playing the Water stage again brings its sky back whole.
    sky("water")->load();
    EXPECT_TRUE(textureLoaded("water.jpg"));
    const Ogre::TexturePtr water = cubeMap("water.jpg");
    EXPECT_EQ(Ogre::TEX_TYPE_CUBE_MAP, water->getTextureType());
    EXPECT_EQ(faceSize, water->getWidth());
    EXPECT_EQ(faceSize, water->getHeight());

    Solvane::stages::releaseOtherSkies("");
    for (const char* name : {"water.jpg", "earth.jpg"})
        EXPECT_FALSE(textureLoaded(name)) << name;
    EXPECT_EQ(before, textures.getMemoryUsage());
}

}
