// The stages' data: sky boxes, arena materials, the updraft box, sky particles, the
// stage-select overlay and the stage music, by the names the game uses.
#include "tests/support/HeadlessOgre.h"

#include <Ogre.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreParticleSystem.h>
#include <OgreTextAreaOverlayElement.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

const char* const kSkies[] = {"water", "earth", "air", "fire", "life"};
const char* const kSideFaces[] = {"_fr", "_bk", "_lf", "_rt"};

class StageAssetsTest : public ::testing::Test {
protected:
    void SetUp() override { ogre = &TestSupport::HeadlessOgre::get(); }
    TestSupport::HeadlessOgre* ogre = nullptr;
};

Ogre::Image face(const std::string& sky, const char* suffix)
{
    Ogre::Image image;
    image.load(sky + suffix + ".jpg", "General");
    return image;
}

// Mean colour of the rows `top` to `bottom` (fractions of the height) of a picture.
Ogre::ColourValue meanOfRows(const Ogre::Image& image, float top, float bottom)
{
    Ogre::ColourValue sum(0, 0, 0, 0);
    int n = 0;
    const std::size_t w = image.getWidth(), h = image.getHeight();
    for (std::size_t y = std::size_t(top * h); y < std::size_t(bottom * h); y += 4) {
        for (std::size_t x = 0; x < w; x += 4) {
            sum += image.getColourAt(x, y, 0);
            ++n;
        }
    }
    return sum / float(n);
}

float luminance(const Ogre::ColourValue& c)
{
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

TEST_F(StageAssetsTest, SkyBoxesAreCubeMapsInGeneral)
{
    for (const char* sky : kSkies) {
        Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(sky, "General");
        ASSERT_TRUE(material) << sky;
        material->load();
        Ogre::TextureUnitState* unit = material->getTechnique(0)->getPass(0)->getTextureUnitState(0);
        EXPECT_EQ(unit->getTextureType(), Ogre::TEX_TYPE_CUBE_MAP) << sky;
        for (const char* suffix : {"_fr", "_bk", "_lf", "_rt", "_up", "_dn"}) {
            const Ogre::Image image = face(sky, suffix);
            EXPECT_EQ(image.getWidth(), image.getHeight()) << sky << suffix;
            // Sharp at 640 × 480, where one face spans about the width of the screen.
            EXPECT_GE(image.getWidth(), 640u) << sky << suffix;
        }
    }
}

// What lies below the horizon (the lower half of the side faces, down to 45° below) names the
// element; the band where the HUD's white texts sit (15° to 30° above the horizon) stays dark
// enough for them.
TEST_F(StageAssetsTest, SkiesReadAsTheirElementAndKeepTheHudReadable)
{
    struct Case {
        const char* sky;
        bool (*below)(const Ogre::ColourValue&);
        const char* what;
    };
    const Case cases[] = {
        {"water", [](const Ogre::ColourValue& c) { return c.b > c.g && c.g > c.r && c.b > 1.5f * c.r; }, "blue sea"},
        {"earth", [](const Ogre::ColourValue& c) { return c.r > c.g && c.g > c.b && c.r > 1.3f * c.b; }, "brown land"},
        {"air", [](const Ogre::ColourValue& c) { return c.b >= c.g && c.g >= c.r && luminance(c) > 0.6f; },
         "bright clouds"},
        {"fire", [](const Ogre::ColourValue& c) { return c.r > 1.5f * c.g && c.g > c.b; }, "glowing red"},
        {"life", [](const Ogre::ColourValue& c) { return c.g > 1.3f * c.r && c.g > 1.3f * c.b; }, "green meadow"},
    };
    // Rows of a side face: row fraction f looks at elevation atan(1 − 2f).
    const float hudTop = (1 - 0.577f) / 2;    // 30°
    const float hudBottom = (1 - 0.268f) / 2; // 15°
    for (const Case& c : cases) {
        for (const char* suffix : kSideFaces) {
            const Ogre::Image image = face(c.sky, suffix);
            const Ogre::ColourValue below = meanOfRows(image, 0.55f, 1.0f);
            EXPECT_TRUE(c.below(below)) << c.sky << suffix << " should show " << c.what << ", has " << below;
            const Ogre::ColourValue hud = meanOfRows(image, hudTop, hudBottom);
            EXPECT_LT(luminance(hud), 0.5f) << c.sky << suffix << " behind the HUD: " << hud;
        }
    }
}

TEST_F(StageAssetsTest, ArenaMaterialsMeshAndParticles)
{
    for (const char* name : {"border/TWOSIDE", "stages/updraft"}) {
        Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name, "General");
        ASSERT_TRUE(material) << name;
        material->load();
        // Seen from both sides: the floor from above and below, the columns from inside.
        EXPECT_EQ(material->getTechnique(0)->getPass(0)->getCullingMode(), Ogre::CULL_NONE) << name;
    }

    Ogre::MeshPtr box = Ogre::MeshManager::getSingleton().load("up_box.mesh", "General");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->getSubMesh(0)->getMaterialName(), "stages/updraft");
    const Ogre::Vector3 size = box->getBounds().getSize();
    EXPECT_NEAR(size.x, 1, 1e-3);
    EXPECT_NEAR(size.y, 1, 1e-3);
    box.reset();

    for (const char* name : {"sky/hole", "sky/dark_light"}) {
        Ogre::ParticleSystem* system = ogre->sceneManager()->createParticleSystem(std::string("probe_") + name, name);
        EXPECT_GE(system->getNumEmitters(), 1u) << name;
        ogre->sceneManager()->destroyParticleSystem(system);
    }
}

// Entries and the OK button are touch areas: their rectangles must be screen fractions.
TEST_F(StageAssetsTest, StageSelectOverlayHasTouchableEntries)
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    Ogre::Overlay* display = overlays.getByName("stage_select/display");
    ASSERT_NE(display, nullptr);
    float lastTop = 0;
    for (int i = 0; i < 5; ++i) {
        Ogre::OverlayElement* entry = overlays.getOverlayElement("stage_select/stage" + std::to_string(i));
        EXPECT_NE(dynamic_cast<Ogre::TextAreaOverlayElement*>(entry), nullptr) << i;
        EXPECT_EQ(entry->getMetricsMode(), Ogre::GMM_RELATIVE);
        ASSERT_NE(entry->getParent(), nullptr);
        EXPECT_EQ(entry->getParent()->getLeft(), 0);
        EXPECT_EQ(entry->getParent()->getTop(), 0);
        EXPECT_GT(entry->getTop(), lastTop) << "entries run down the screen";
        EXPECT_GT(entry->getWidth(), 0.3f);
        EXPECT_GT(entry->getHeight(), 0.05f);
        lastTop = entry->getTop();
    }
    Ogre::OverlayElement* ok = overlays.getOverlayElement("stage_select/ok");
    EXPECT_EQ(ok->getParent(), nullptr) << "a top-level element";
    EXPECT_EQ(ok->getMetricsMode(), Ogre::GMM_RELATIVE);
    EXPECT_GT(ok->getTop(), lastTop);
}

TEST_F(StageAssetsTest, StageMusicIsThere)
{
    for (const char* name : {"002.mp3", "003.mp3"}) {
        Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(name, "General");
        ASSERT_TRUE(stream) << name;
        EXPECT_GT(stream->size(), 1000u) << name;
    }
}

}
