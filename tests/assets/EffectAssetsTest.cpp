// The shot, item and player effect assets the game names: each template parses and has an
// emitter (the game drives emitter 0 of several), and the materials whose texture units or
// colours the game edits have what it edits.
#include "tests/support/HeadlessOgre.h"

#include <Ogre.h>
#include <OgreBillboardParticleRenderer.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>

#include <gtest/gtest.h>

namespace {

Ogre::Pass* firstPass(const Ogre::String& material)
{
    Ogre::MaterialPtr m = Ogre::MaterialManager::getSingleton().getByName(material);
    if (!m)
        return nullptr;
    m->load();
    return m->getTechnique(0)->getPass(0);
}

}

TEST(EffectAssets, EveryNamedTemplateHasAnEmitter)
{
    Ogre::SceneManager* sm = TestSupport::HeadlessOgre::get().sceneManager();
    const char* templates[] = {
        "blaster/shot",      "blaster/fire",     "blaster/hit",   "ion/shot",          "ion/fire",
        "feather/shot",      "thunder/hit",      "homing/shot",   "enemy_homing/shot", "enemy_homing/fire",
        "enemy_homing/hit",  "enemy_tail/shot",  "item/energy",   "sky/shooting_star", "solvane/charge",
        "solvane/scope",     "solvane/dead",     "solvane/powder", "solvane/speedline", "solvane/energy_stock",
    };
    for (const char* name : templates) {
        SCOPED_TRACE(name);
        Ogre::ParticleSystem* system = nullptr;
        ASSERT_NO_THROW(system = sm->createParticleSystem(Ogre::String("probe_") + name, name));
        EXPECT_GE(system->getNumEmitters(), 1u);
        // Small enough for software rendering with dozens on screen.
        EXPECT_LE(system->getParticleQuota(), 200u);
        sm->destroyParticleSystem(system);
    }
}

// Billboards that lie along their particle's motion have no direction without one: a particle
// that leaves its emitter at rest is drawn as nothing.
TEST(EffectAssets, ParticlesDrawnAlongTheirMotionMove)
{
    TestSupport::HeadlessOgre::get();
    Ogre::ParticleSystemManager::ParticleSystemTemplateIterator templates =
        Ogre::ParticleSystemManager::getSingleton().getTemplateIterator();
    bool seen = false;
    while (templates.hasMoreElements()) {
        const Ogre::String name = templates.peekNextKey();
        Ogre::ParticleSystem* system = templates.getNext();
        const auto* renderer = dynamic_cast<const Ogre::BillboardParticleRenderer*>(system->getRenderer());
        if (!renderer || renderer->getBillboardType() != Ogre::BBT_ORIENTED_SELF)
            continue;
        seen = true;
        for (unsigned short i = 0; i < system->getNumEmitters(); ++i)
            EXPECT_GT(system->getEmitter(i)->getMinParticleVelocity(), 0) << name << " emitter " << i;
    }
    EXPECT_TRUE(seen) << "the feathers' trails lie along their flight";
}

TEST(EffectAssets, EditedMaterialsHaveWhatTheGameEdits)
{
    TestSupport::HeadlessOgre::get();
    // The barrier's ambient colour only shows with lighting on; its first texture unit's alpha
    // is driven every step.
    Ogre::Pass* barrier = firstPass("action/barrier");
    ASSERT_NE(nullptr, barrier);
    EXPECT_TRUE(barrier->getLightingEnabled());
    ASSERT_GE(barrier->getNumTextureUnitStates(), 1u);
    // Declared with the blends the play drives, so that the warm-up draws them.
    const Ogre::LayerBlendModeEx& fade = barrier->getTextureUnitState(0)->getAlphaBlendMode();
    EXPECT_EQ(fade.operation, Ogre::LBX_MODULATE);
    EXPECT_EQ(fade.source1, Ogre::LBS_TEXTURE);
    EXPECT_EQ(fade.source2, Ogre::LBS_MANUAL);

    // The status lamps are overlay panels whose first texture unit the player colours.
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    for (const char* element : {"action/status/hp", "action/status/energy0", "action/status/energy1",
                                "action/status/energy2"}) {
        SCOPED_TRACE(element);
        const Ogre::MaterialPtr& material = overlays.getOverlayElement(element)->getMaterial();
        ASSERT_TRUE(material);
        material->load();
        EXPECT_GE(material->getTechnique(0)->getPass(0)->getNumTextureUnitStates(), 1u);
    }
    const Ogre::LayerBlendModeEx& lamp = overlays.getOverlayElement("action/status/hp")
                                             ->getMaterial()
                                             ->getTechnique(0)
                                             ->getPass(0)
                                             ->getTextureUnitState(0)
                                             ->getColourBlendMode();
    EXPECT_EQ(lamp.operation, Ogre::LBX_MODULATE_X2);
    EXPECT_EQ(lamp.source1, Ogre::LBS_TEXTURE);
    EXPECT_EQ(lamp.source2, Ogre::LBS_MANUAL);
    EXPECT_NO_THROW(overlays.getOverlayElement("action/status/homingStock"));
}
