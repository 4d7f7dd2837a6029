/*
 * Tests the damage and pickup rules as pure functions of numbers and type names. They cover which
 * contacts are accepted and what they deal, the barrier and status colours by hit points, the look
 * of the three energy-stock effects, the pickup tone by speed with its sound file, and how a
 * positive second argument reduces pickup energy.
 */
#include "game/rules/DamageRules.h"

#include <gtest/gtest.h>

using namespace Solvane;

TEST(DamageRules, ContactsByTheOtherObjectsType)
{
    struct Case {
        const char* type;
        float age;
        bool accepted;
        float damage;
    };
    // An "enemy_shot" always deals 30. An "enemy" is accepted but deals nothing up to and
    // including a second argument of 2, and 30 once it is above 2. Every other listed type is
    // rejected.
    const Case cases[] = {
        {"enemy_shot", 0, true, 30},
        {"enemy", 1.9f, true, 0},
        {"enemy", 2, true, 0},
        {"enemy", 2.01f, true, 30},
        {"shot", 5, false, 0},
        {"item", 5, false, 0},
        {"mychara", 5, false, 0},
        {"character", 5, false, 0},
        {"undef", 5, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.age);
        const ContactOutcome outcome = contactOutcome(c.type, c.age);
        EXPECT_EQ(c.accepted, outcome.accepted);
        EXPECT_FLOAT_EQ(c.damage, outcome.damage);
    }
}

TEST(DamageRules, BarrierAndStatusColoursByHitPoints)
{
    struct Case {
        float hp;
        Ogre::ColourValue barrier;
        Ogre::ColourValue status;
    };
    using C = Ogre::ColourValue;
    const C black(0, 0, 0, 1);
    // The status colour changes when hit points drop from above 80 to 80. Both colours change at
    // 60. At 30 and below down to 0.01 both are red shades, and 0 or less gives black.
    const Case cases[] = {
        {100, C(0, 1.6f, 2, 1), C(0, 0.5f, 1, 1)},
        {80.01f, C(0, 1.6f, 2, 1), C(0, 0.5f, 1, 1)},
        {80, C(0, 1.6f, 2, 1), C(0, 1, 0.2f, 1)},
        {70, C(0, 1.6f, 2, 1), C(0, 1, 0.2f, 1)},
        {60.01f, C(0, 1.6f, 2, 1), C(0, 1, 0.2f, 1)},
        {60, C(2, 2, 0.5f, 1), C(1, 1, 0.2f, 1)},
        {40, C(2, 2, 0.5f, 1), C(1, 1, 0.2f, 1)},
        {30, C(2, 0.2f, 0, 1), C(1, 0.1f, 0, 1)},
        {10, C(2, 0.2f, 0, 1), C(1, 0.1f, 0, 1)},
        {0.01f, C(2, 0.2f, 0, 1), C(1, 0.1f, 0, 1)},
        {0, black, black},
        {-20, black, black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        EXPECT_EQ(c.barrier, barrierColour(c.hp));
        EXPECT_EQ(c.status, statusColour(c.hp));
    }
}

TEST(DamageRules, EnergyStockEffectsFullFillingOrOff)
{
    struct Case {
        float energy;
        int lit;
        float rates[3];  // 0: off
    };
    // Each stock holds 100 energy. A full stock emits at a rate of 20. The stock being filled
    // emits a tenth of its partial energy: 150 gives 50 / 10 = 5 for the second stock, while 0.15
    // gives 0.015. An empty stock is off.
    const Case cases[] = {
        {0, 0, {0, 0, 0}},
        {0.15f, 0, {0.015f, 0, 0}},
        {99.9f, 0, {9.99f, 0, 0}},
        {100, 1, {20, 0, 0}},
        {150, 1, {20, 5, 0}},
        {250, 2, {20, 20, 5}},
        {300, 3, {20, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.energy);
        EXPECT_EQ(c.lit, energyStockCount(c.energy));
        for (int k = 0; k < 3; ++k) {
            const StockEffectLook look = stockEffectLook(k, c.energy);
            EXPECT_EQ(c.rates[k] > 0, look.enabled) << k;
            if (!look.enabled)
                continue;
            EXPECT_NEAR(c.rates[k], look.emissionRate, 1e-3) << k;
            // Only a full stock, with a rate of exactly 20, uses the white-to-blue colours; a
            // filling stock uses the yellow-green pair.
            const bool full = c.rates[k] == 20;
            EXPECT_EQ(full ? Ogre::ColourValue(1, 1, 1, 0.8f) : Ogre::ColourValue(0.8f, 0.9f, 0.2f, 0.8f), look.start);
            EXPECT_EQ(full ? Ogre::ColourValue(0.1f, 0.3f, 1, 0.8f) : Ogre::ColourValue(0.5f, 0.7f, 0.4f, 0.8f), look.end);
        }
    }
}

TEST(DamageRules, PickupToneRisesWithSpeed)
{
    struct Case {
        float speed;
        int tone;
    };
    // The tone steps up at 80, 120, 160, 210 and 230 and stays at 7 above that. 190 falls in tone
    // 5.
    const Case cases[] = {
        {0, 1},   {79.9f, 1}, {80, 2},     {119.9f, 2}, {120, 3},   {159.9f, 3}, {160, 4},
        {190, 5}, {209.9f, 5}, {210, 6},   {229.9f, 6}, {230, 7},   {1000, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        EXPECT_EQ(c.tone, pickupTone(c.speed));
    }
    // The sound file is the tone number followed by ".mp3".
    EXPECT_EQ("1.mp3", pickupToneSound(1));
    EXPECT_EQ("7.mp3", pickupToneSound(7));
}

TEST(DamageRules, InvincibilityCutsPickupsToATenth)
{
    // Any positive second argument cuts the energy to a tenth, 1.5 to 0.15. Zero or a negative
    // value leaves it whole.
    EXPECT_FLOAT_EQ(1.5f, pickupEnergy(1.5f, 0));
    EXPECT_FLOAT_EQ(0.15f, pickupEnergy(1.5f, 0.01f));
    EXPECT_FLOAT_EQ(1.5f, pickupEnergy(1.5f, -0.01f));
}
