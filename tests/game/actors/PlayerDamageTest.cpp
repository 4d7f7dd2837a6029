/*
 * Tests how the player character takes damage and gathers energy: contacts through notifyCollided,
 * the hp, invincibility and death timers that follow, and what the barrier material, the status
 * overlay, the stock effects and the pickup rings show after each 0.01 s step. The DamageTest
 * fixture places the player at kStart and one enemy tail shot far off at (0, 500, 0), so contacts
 * come by hand through touch() unless a test places shots next to the player. PlayedSounds
 * captures the tone files, and ScriptedRandom keeps dropped items from scattering.
 */
#include "game/actors/SVMyCharacter.h"
#include "game/actors/items/ItemEnergy.h"
#include "game/actors/items/SVShootingStar.h"
#include "game/actors/shots/EnemyShotTail.h"
#include "tests/game/rules/ScriptedRandom.h"
#include "tests/game/actors/ActionFixture.h"
#include "tests/game/actors/PlayedSounds.h"
#include "tests/game/actors/StandInEnemy.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgrePass.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>

using namespace Solvane;
using ActionTests::StandInEnemy;

namespace {

class DamageTest : public ActionTests::ActionFixture {
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        player = world->createMyCharacter(kStart, Ogre::Quaternion::IDENTITY);
        enemyShot = world->createShot<EnemyShotTail>(Ogre::Vector3(0, 500, 0), Ogre::Quaternion::IDENTITY);
    }
    // Calls the collision handler directly with an empty contact, so no physics step is needed.
    void touch(SceneObjects::ApplicationObject* other) { player->notifyCollided(other, SceneObjects::ContactInfo{}); }
    // Pass 0 of technique 0 of the first sub-entity's material, whose ambient colour and alpha
    // blend the barrier tests read.
    Ogre::Pass* barrierPass() { return player->barrierEntity->getSubEntity(0)->getMaterial()->getTechnique(0)->getPass(0); }
    Ogre::OverlayElement* element(const std::string& name)
    {
        return Ogre::OverlayManager::getSingleton().getOverlayElement(name);
    }
    // The manual colour the status lamp's first texture unit multiplies by.
    Ogre::ColourValue statusLamp()
    {
        return element("action/status/hp")
            ->getMaterial()
            ->getTechnique(0)
            ->getPass(0)
            ->getTextureUnitState(0)
            ->getColourBlendMode()
            .colourArg2;
    }

    const Ogre::Vector3 kStart{0, 0, -350};
    SVMyCharacter* player = nullptr;
    EnemyShotTail* enemyShot = nullptr;
    // Items dropped here get no scatter push.
    ScriptedRandom random;
};

}

// From 100 hp, each contact made with invincibility cleared takes 30: 100 → 70 → 40 → 10 → −20,
// and the last one is fatal. The barrier colour is set on contact, but the barrier becomes visible
// and the status lamp changes colour only on the next step.
TEST_F(DamageTest, EachContactTakesThirtyAndColoursBarrierAndStatus)
{
    struct Case {
        float hp;
        Ogre::ColourValue barrier;
        Ogre::ColourValue status;
    };
    using C = Ogre::ColourValue;
    const Case cases[] = {
        {70, C(0, 1.6f, 2, 1), C(0, 1, 0.2f, 1)},
        {40, C(2, 2, 0.5f, 1), C(1, 1, 0.2f, 1)},
        {10, C(2, 0.2f, 0, 1), C(1, 0.1f, 0, 1)},
        {-20, C(0, 0, 0, 1), C(0, 0, 0, 1)},
    };
    // Before any damage the lamp is (0, 0.5, 1), blended with modulate ×2.
    step();
    EXPECT_EQ(C(0, 0.5f, 1, 1), statusLamp());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        player->invincibleTime = 0;
        touch(enemyShot);
        EXPECT_FLOAT_EQ(c.hp, player->hp);
        // Every hit sets invincibility to 1.5 s.
        EXPECT_FLOAT_EQ(1.5f, player->invincibleTime);
        EXPECT_EQ(c.barrier, barrierPass()->getAmbient());
        EXPECT_FALSE(player->barrierEntity->isVisible());
        step();
        EXPECT_TRUE(player->barrierEntity->isVisible());
        EXPECT_EQ(c.status, statusLamp());
        EXPECT_EQ(Ogre::LBX_MODULATE_X2,
                  element("action/status/hp")->getMaterial()->getTechnique(0)->getPass(0)->getTextureUnitState(0)
                      ->getColourBlendMode().operation);
    }
    // The fatal contact starts the death.
    EXPECT_TRUE(player->deadEffect->getEmitter(0)->getEnabled());
    EXPECT_FALSE(player->scopeEffect->getEmitter(0)->getEnabled());
    EXPECT_FALSE(player->isCollisionEnabled());
    EXPECT_FALSE(player->getEntity()->isVisible());
    // The fatal contact sets the death timer to 5, and the one step that follows takes 0.01 off
    // it.
    EXPECT_NEAR(4.99f, player->deathTimer, 1e-5);
}

// Enemy shots hurt. An enemy of 2.1 s hurts, but one of 1.9 s only starts the 1.5 s of
// invincibility. Any contact while invincible changes nothing, including the remaining 0.5 s.
TEST_F(DamageTest, WhatAContactCostsByTheOtherObject)
{
    struct Case {
        const char* what;
        float enemyAge;  // < 0: the enemy shot
        float invincibleBefore;
        float hp;
        float invincibleAfter;
    };
    const Case cases[] = {
        {"enemy shot", -1, 0, 70, 1.5f},
        {"enemy of 2.1 s", 2.1f, 0, 70, 1.5f},
        {"enemy of 1.9 s: shields, no damage", 1.9f, 0, 100, 1.5f},
        {"while invincible: nothing", -1, 0.5f, 100, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->hp = 100;
        player->invincibleTime = c.invincibleBefore;
        SceneObjects::ApplicationObject* other = enemyShot;
        if (c.enemyAge >= 0) {
            // A new enemy is made for each case, far from the player, so only the contact made by
            // hand counts.
            StandInEnemy* enemy = world->createEnemy<StandInEnemy>(Ogre::Vector3(0, 600, 0), Ogre::Quaternion::IDENTITY, 0);
            enemy->age = c.enemyAge;
            other = enemy;
        }
        touch(other);
        EXPECT_FLOAT_EQ(c.hp, player->hp);
        EXPECT_FLOAT_EQ(c.invincibleAfter, player->invincibleTime);
    }
    // Anything else is ignored.
    player->invincibleTime = 0;
    // An item and a shooting star touched by hand change neither hp nor invincibility.
    SceneObjects::ApplicationObject* item = world->createItem(Ogre::Vector3(0, 700, 0), Ogre::Quaternion::IDENTITY);
    SceneObjects::ApplicationObject* star = world->createShootingStar(Ogre::Vector3(0, 800, 0), Ogre::Quaternion::IDENTITY);
    for (SceneObjects::ApplicationObject* other : {item, star}) {
        touch(other);
        EXPECT_FLOAT_EQ(100, player->hp);
        EXPECT_EQ(0, player->invincibleTime);
    }
}

// The two shots sit 3 units on either side of the player, so both touch it in one step. Only 30 hp
// is lost, and the step then takes 0.01 off the 1.5 s of invincibility.
TEST_F(DamageTest, TwoEnemyShotsInOneStepCostOneHit)
{
    world->createShot<EnemyShotTail>(kStart + Ogre::Vector3(3, 0, 0), Ogre::Quaternion::IDENTITY);
    world->createShot<EnemyShotTail>(kStart + Ogre::Vector3(-3, 0, 0), Ogre::Quaternion::IDENTITY);
    step();
    EXPECT_FLOAT_EQ(70, player->hp);
    EXPECT_NEAR(1.49f, player->invincibleTime, 1e-5);
    EXPECT_TRUE(player->barrierEntity->isVisible());
}

// While invincibility runs, the barrier's texture alpha is modulated by a manual value equal to
// the time left; the barrier hides when that time reaches 0, about 150 steps (1.5 s / 0.01 s)
// after the hit.
TEST_F(DamageTest, TheBarrierFadesWithTheLastSecondOfInvincibility)
{
    touch(enemyShot);
    int steps = 0;
    // steps == 0 lets the loop run its first step, because the barrier stays hidden until a step
    // has run after the contact.
    while (player->barrierEntity->isVisible() || steps == 0) {
        step();
        ++steps;
        if (!player->barrierEntity->isVisible())
            break;
        const Ogre::LayerBlendModeEx alpha =
            barrierPass()->getTextureUnitState(0)->getAlphaBlendMode();
        EXPECT_EQ(Ogre::LBX_MODULATE, alpha.operation);
        EXPECT_EQ(Ogre::LBS_TEXTURE, alpha.source1);
        EXPECT_EQ(Ogre::LBS_MANUAL, alpha.source2);
        EXPECT_FLOAT_EQ(player->invincibleTime, alpha.alphaArg2);
        // Stops the loop if the barrier never hides.
        ASSERT_LT(steps, 200);
    }
    EXPECT_EQ(0, player->invincibleTime);
    EXPECT_NEAR(150, steps, 1);
}

// The fatal contact sets hp to −20 and the death timer to 5. The first step stops the player, and
// dead is set in the step where the timer drops below zero, about 500 steps of 0.01 s later.
TEST_F(DamageTest, DeathIsFlaggedInTheFirstStepWithTheTimerBelowZero)
{
    player->hp = 10;
    touch(enemyShot);
    EXPECT_FLOAT_EQ(-20, player->hp);
    EXPECT_FLOAT_EQ(5, player->deathTimer);
    player->setLinearVelocity(Ogre::Vector3(50, 0, 0));
    Ogre::Real timerBefore = player->deathTimer;
    int steps = 0;
    while (!player->dead && steps < 600) {
        timerBefore = player->deathTimer;
        step();
        ++steps;
        if (steps == 1) {
            EXPECT_EQ(Ogre::Vector3::ZERO, player->getLinearVelocity());
        }
    }
    EXPECT_TRUE(player->dead);
    // timerBefore holds the timer from just before the last step, so these two checks show that
    // the flag was set in the first step below zero and not later.
    EXPECT_GE(timerBefore, 0);
    EXPECT_LT(player->deathTimer, 0);
    EXPECT_NEAR(500, steps, 2);
}

// After a fatal hit, an item placed 1 unit away is still collected in the next step: 1.5 energy,
// one homing stock, a chain of 1 and the 1.mp3 tone.
TEST_F(DamageTest, ADyingPlayerStillCollectsItems)
{
    player->hp = 10;
    touch(enemyShot);
    // Invincibility is cleared so that the full 1.5 energy counts, not a tenth of it.
    player->invincibleTime = 0;
    ActionTests::PlayedSounds sounds;
    world->createItem(kStart + Ogre::Vector3(1, 0, 0), Ogre::Quaternion::IDENTITY);
    step();
    EXPECT_FLOAT_EQ(101.5f, player->energy);
    EXPECT_EQ(1, player->homingStock);
    EXPECT_EQ(1, SVGameData::getSingleton()->energyChain);
    EXPECT_EQ(std::vector<std::string>{"1.mp3"}, sounds.files());
}

// Across these cases the tone follows speed: 0 gives 1.mp3, 80 gives 2.mp3, 229.9 gives 6.mp3 and
// 230 gives 7.mp3. Each pickup raises the stock from 2 to 3, sets the cooldown to 0.5 and the
// chain from 4 to 5, copies playTime into energyChainTime and adds one ring coloured (0.3, 0.5,
// 0.9, 0.5). While invincible, 100 + 0.15 = 100.15.
TEST_F(DamageTest, APickupFeedsEnergyStockAndChainWithATone)
{
    struct Case {
        float invincible;
        float speed;
        float energy;
        const char* tone;
    };
    const Case cases[] = {
        {0, 0, 101.5f, "1.mp3"},
        {0, 80, 101.5f, "2.mp3"},
        {0, 229.9f, 101.5f, "6.mp3"},
        {0, 230, 101.5f, "7.mp3"},
        // While invincible a tenth of the energy; the rest counts as usual.
        {2, 100, 100.15f, "2.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.invincible << " " << c.speed);
        player->energy = 100;
        player->homingStock = 2;
        // The pickup sets the cooldown to 0.5 even from below zero.
        player->homingCooldown = -3;
        player->invincibleTime = c.invincible;
        SVGameData* record = SVGameData::getSingleton();
        record->energyChain = 4;
        record->playTime = 12.5f;
        player->setLinearVelocity(Ogre::Vector3(c.speed, 0, 0));
        const unsigned rings = player->pickupRings->getNumBillboards();
        ActionTests::PlayedSounds sounds;
        player->addEnergy(1.5f);
        EXPECT_FLOAT_EQ(c.energy, player->energy);
        EXPECT_EQ(3, player->homingStock);
        EXPECT_FLOAT_EQ(0.5f, player->homingCooldown);
        EXPECT_EQ(5, record->energyChain);
        EXPECT_FLOAT_EQ(12.5f, record->energyChainTime);
        EXPECT_EQ(std::vector<std::string>{c.tone}, sounds.files());
        ASSERT_EQ(rings + 1, player->pickupRings->getNumBillboards());
        EXPECT_EQ(Ogre::ColourValue(0.3f, 0.5f, 0.9f, 0.5f), player->pickupRings->getBillboard(rings)->getColour());
    }
}

// addEnergy does not clamp: 299.5 + 1.5 = 301 until the next step cuts the energy to 300.
TEST_F(DamageTest, EnergyIsCappedAtThreeHundredByTheNextUpdate)
{
    player->energy = 299.5f;
    player->addEnergy(1.5f);
    EXPECT_FLOAT_EQ(301, player->energy);
    step();
    EXPECT_FLOAT_EQ(300, player->energy);
}

// In these cases, lamp i shows once the energy reaches 100 × (i + 1), and stock effect i runs once
// the energy is above 100 × i: at 150 that is lamp 0 and effects 0 and 1. The caption reads "ADD:"
// followed by the homing stock.
TEST_F(DamageTest, StatusShowsTheEnergyStockAndTheHomingStock)
{
    struct Case {
        float energy;
        int stock;
        bool shown[3];
        bool effectOn[3];
    };
    const Case cases[] = {
        {0, 0, {false, false, false}, {false, false, false}},
        {150, 3, {true, false, false}, {true, true, false}},
        {300, 12, {true, true, true}, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.energy);
        player->energy = c.energy;
        player->homingStock = c.stock;
        // Keep the volley from spending the stock.
        player->homingCooldown = 10;
        step();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.shown[i], element("action/status/energy" + std::to_string(i))->isVisible()) << i;
            EXPECT_EQ(c.effectOn[i], player->stockEffects[i]->getEmitter(0)->getEnabled()) << i;
        }
        EXPECT_EQ("ADD:" + std::to_string(c.stock), Ogre::String(element("action/status/homingStock")->getCaption()));
    }
    // At 150 the second stock is half full: rate (150 − 100) × 0.1.
    player->energy = 150;
    step();
    // The full first stock emits at 20.
    EXPECT_FLOAT_EQ(20, player->stockEffects[0]->getEmitter(0)->getEmissionRate());
    EXPECT_FLOAT_EQ(5, player->stockEffects[1]->getEmitter(0)->getEmissionRate());
}

// Each step turns a stock node by 0.3 × step radians about the (0, 1, 1) direction on the
// outside and by 0.5 × step about its own vertical on the inside.
TEST_F(DamageTest, StockNodesTurnEveryStep)
{
    const Ogre::Vector3 tilted = Ogre::Vector3(0, 1, 1).normalisedCopy();
    Ogre::Quaternion expected[SVMyCharacter::kStocks];
    for (int k = 0; k < SVMyCharacter::kStocks; ++k)
        expected[k] = player->stockNodes[k]->getOrientation();
    for (int i = 0; i < 100; ++i) {
        step();
        // Multiplying on the left turns about the fixed tilted axis and multiplying on the right
        // turns about the node's own Y; 100 steps build the expected orientation, which is
        // compared to within 1e-3 rad.
        for (Ogre::Quaternion& q : expected)
            q = Ogre::Quaternion(Ogre::Radian(0.003f), tilted) * q * Ogre::Quaternion(Ogre::Radian(0.005f), Ogre::Vector3::UNIT_Y);
    }
    for (int k = 0; k < SVMyCharacter::kStocks; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(expected[k].equals(player->stockNodes[k]->getOrientation(), Ogre::Radian(1e-3f)));
    }
}

// A ring starts at alpha 0.5, loses 0.01 each step and is removed once its alpha runs out. The
// older ring is at 0.29 after 21 steps, and 30 steps later it is gone while the newer one is at
// 0.19. After 20 more steps the newer ring is gone too.
TEST_F(DamageTest, PickupRingsFadeOutAndGo)
{
    player->homingCooldown = 10;
    player->addEnergy(1.5f);
    step(20);
    player->addEnergy(1.5f);
    ASSERT_EQ(2u, player->pickupRings->getNumBillboards());
    step();
    // Each ring loses the step from its alpha; the older one is 21 steps in.
    float alphas[2] = {player->pickupRings->getBillboard(0)->getColour().a,
                       player->pickupRings->getBillboard(1)->getColour().a};
    EXPECT_NEAR(0.5f - 0.21f, alphas[0], 1e-4);
    EXPECT_NEAR(0.5f - 0.01f, alphas[1], 1e-4);
    step(30);
    ASSERT_EQ(1u, player->pickupRings->getNumBillboards());
    EXPECT_NEAR(0.5f - 0.31f, player->pickupRings->getBillboard(0)->getColour().a, 1e-4);
    step(20);
    EXPECT_EQ(0u, player->pickupRings->getNumBillboards());
}
