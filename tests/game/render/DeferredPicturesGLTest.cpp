// Under X with the GL render system: materials held back at start-up stay unloaded, pictures
// and all, when something asks them to load (as the overlay element that names them does once
// its script is read), until a scene loads the one it shows.
#include "game/render/SVDeferredPictures.h"

#include "tests/game/render/GLRoot.h"

#include <gtest/gtest.h>

namespace {

using Solvane::SVDeferredPictures;

const char* const kGroup = "deferred_fixture";

const char* const kMaterials = R"(
material fixture/later
{
    technique { pass { texture_unit { texture fixture_later.png 2d 0 } } }
}
material fixture/now
{
    technique { pass { texture_unit { texture fixture_now.png 2d 0 } } }
}
)";

Ogre::MaterialPtr material(const char* name) { return Ogre::MaterialManager::getSingleton().getByName(name, kGroup); }

bool textureLoaded(const char* name) {
    const Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().getByName(name, kGroup);
    return texture && texture->isLoaded();
}

TEST(DeferredPicturesGL, HeldBackUntilTheSceneLoadsIt) {
    GLRoot::get();
    TestSupport::ScratchDir folder;
    const std::string glow = TestSupport::readFile(std::string(SOLVANE_MEDIA_DIR) + "/glow.png");
    ASSERT_FALSE(glow.empty());
    TestSupport::writeFile(folder.file("fixture_later.png"), glow);
    TestSupport::writeFile(folder.file("fixture_now.png"), glow);
    TestSupport::writeFile(folder.file("fixture.material"), kMaterials);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.createResourceGroup(kGroup, false);
    groups.addResourceLocation(folder.path(), "FileSystem", kGroup);
    {
        const SVDeferredPictures deferred({"fixture/later"});
        groups.initialiseResourceGroup(kGroup);
    }
    ASSERT_TRUE(material("fixture/later"));
    ASSERT_TRUE(material("fixture/now"));
    // What an overlay element does with the material its script names.
    for (const char* name : {"fixture/later", "fixture/now"})
        material(name)->load();
    EXPECT_TRUE(material("fixture/now")->isLoaded());
    EXPECT_TRUE(textureLoaded("fixture_now.png"));
    EXPECT_FALSE(material("fixture/later")->isLoaded());
    EXPECT_FALSE(textureLoaded("fixture_later.png"));

    // The unit a scene edits is where it finds it, loaded or not.
    Ogre::TextureUnitState* unit = material("fixture/later")->getTechnique(0)->getPass(0)->getTextureUnitState(0);
    EXPECT_EQ("fixture_later.png", unit->getTextureName());

    SVDeferredPictures::load(material("fixture/later"));
    EXPECT_TRUE(material("fixture/later")->isLoaded());
    EXPECT_TRUE(textureLoaded("fixture_later.png"));
    const Ogre::TexturePtr picture = Ogre::TextureManager::getSingleton().getByName("fixture_later.png", kGroup);
    EXPECT_EQ(64u, picture->getWidth());
    EXPECT_EQ(unit, material("fixture/later")->getTechnique(0)->getPass(0)->getTextureUnitState(0));
    // From then on it unloads and loads again like any other material.
    material("fixture/later")->unload();
    material("fixture/later")->load();
    EXPECT_TRUE(material("fixture/later")->isLoaded());
    SVDeferredPictures::load(Ogre::MaterialPtr());

    groups.destroyResourceGroup(kGroup);
}

}
