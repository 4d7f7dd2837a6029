// Under X with the GL render system: a stage keeps only its own sky loaded, so playing the
// stages one after another does not pile up their cube maps, and what a released sky held goes
// back to the system.
#include "game/stages/StageSkies.h"
#include "tests/game/render/GLRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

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

// Resident memory of this process, in bytes.
size_t residentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmRSS:") == 0)
            return size_t(std::stoul(line.substr(6))) * 1024;
    }
    return 0;
}

TEST(SkiesGL, OnlyTheStagesOwnSkyStaysLoaded)
{
    GLRoot::get();
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    const size_t before = textures.getMemoryUsage();
    // A sky shown and released once already, as by an earlier play: the allocator then keeps
    // blocks of that size for itself rather than mapping them afresh.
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
    const size_t residentWithBoth = residentBytes();

    Solvane::stages::releaseOtherSkies("earth");
    EXPECT_FALSE(textureLoaded("water.jpg"));
    EXPECT_FALSE(sky("water")->isLoaded());
    EXPECT_TRUE(textureLoaded("earth.jpg"));
    EXPECT_TRUE(sky("earth")->isLoaded());
    EXPECT_GE(bothLoaded - textures.getMemoryUsage(), oneSky);
    // Not only the engine's count: the process holds that much less.
    const size_t residentAfter = residentBytes();
    EXPECT_GE(residentWithBoth, residentAfter + oneSky) << residentWithBoth << " then " << residentAfter;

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
