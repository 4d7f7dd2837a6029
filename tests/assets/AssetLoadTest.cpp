#include "tests/support/HeadlessOgre.h"

#include <Ogre.h>
#include <OgreFontManager.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreParticleSystem.h>

#include <gtest/gtest.h>

namespace {

class AssetLoadTest : public ::testing::Test {
protected:
    void SetUp() override { ogre = &TestSupport::HeadlessOgre::get(); }
    TestSupport::HeadlessOgre* ogre = nullptr;
};

TEST_F(AssetLoadTest, SkinnedMeshCarriesItsAnimation) {
    Ogre::SceneManager* sm = ogre->sceneManager();
    Ogre::Entity* entity = sm->createEntity("probe", "core_probe.mesh");
    ASSERT_TRUE(entity->hasSkeleton());
    Ogre::AnimationState* sway = entity->getAnimationState("Sway");
    EXPECT_FLOAT_EQ(sway->getLength(), 1.0f);
    sway->setEnabled(true);
    sway->addTime(0.25f);
    EXPECT_FLOAT_EQ(sway->getTimePosition(), 0.25f);
    sm->destroyEntity(entity);
}

TEST_F(AssetLoadTest, MaterialHasAnEditableTextureUnit) {
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName("core/white");
    ASSERT_TRUE(material);
    material->load();
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    ASSERT_EQ(pass->getNumTextureUnitStates(), 1u);
    EXPECT_EQ(pass->getTextureUnitState(0)->getTextureName(), "white.png");
}

TEST_F(AssetLoadTest, ParticleTemplateHasAnEmitter) {
    Ogre::ParticleSystem* system = ogre->sceneManager()->createParticleSystem("probe_ps", "core/probe");
    EXPECT_GE(system->getNumEmitters(), 1u);
    ogre->sceneManager()->destroyParticleSystem(system);
}

TEST_F(AssetLoadTest, OverlayWithTextAreaUsesOurFont) {
    Ogre::Overlay* overlay = Ogre::OverlayManager::getSingleton().getByName("core/probe");
    ASSERT_NE(overlay, nullptr);
    Ogre::OverlayElement* text = Ogre::OverlayManager::getSingleton().getOverlayElement("core/probe/text");
    EXPECT_EQ(text->getCaption(), "Probe");
    EXPECT_EQ(text->getParameter("font_name"), "SVFont");
    for (const char* font : {"SVFont", "SVFontBold", "SVFontJP"})
        EXPECT_TRUE(Ogre::FontManager::getSingleton().getByName(font)) << font;
}

TEST_F(AssetLoadTest, SoundIsAnMp3InGeneral) {
    Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource("001.mp3", "General");
    ASSERT_TRUE(stream);
    unsigned char head[3] = {0, 0, 0};
    ASSERT_EQ(stream->read(head, 3), 3u);
    const bool id3 = head[0] == 'I' && head[1] == 'D' && head[2] == '3';
    const bool frameSync = head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
    EXPECT_TRUE(id3 || frameSync);
    EXPECT_GT(stream->size(), 1000u);
}

}
