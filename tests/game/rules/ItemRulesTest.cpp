/*
 * Checks the item rules for chain bonuses, pull strength, pickup and scatter against fixed tables
 * of inputs and exact results.
 */
#include "game/rules/ItemRules.h"

#include <gtest/gtest.h>

using namespace Solvane;

TEST(ItemRules, ChainBonusByChainLength)
{
    struct Case {
        int chain;
        int bonus;
    };
    // The bonus jumps at each new ten: 10 gives 100, 11 gives 210 and 21 gives 410. From 70 on it
    // stays at 1000.
    const Case cases[] = {
        {1, 10},   {5, 50},   {10, 100}, {11, 210}, {20, 300},  {21, 410},
        {40, 600}, {41, 710}, {69, 990}, {70, 1000}, {500, 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bonus, chainBonus(c.chain)) << c.chain;
}

TEST(ItemRules, PullIsHarderWithin150AndPickupStrictlyWithin5WhileAlive)
{
    // Strength is 2.7 strictly inside 150 and 0.7 from 150 outwards.
    EXPECT_FLOAT_EQ(0.7f, itemPullStrength(150));
    EXPECT_FLOAT_EQ(2.7f, itemPullStrength(149.99f));
    EXPECT_FLOAT_EQ(0.7f, itemPullStrength(1000));
    EXPECT_FLOAT_EQ(2.7f, itemPullStrength(0));

    struct Case {
        float distance;
        float lifetime;
        bool picked;
    };
    // A pickup needs a distance strictly under 5 and a lifetime above zero.
    const Case cases[] = {
        {4.99f, 5, true}, {5, 5, false}, {0, 0.01f, true}, {0, 0, false}, {0, -0.005f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.picked, isPickedUp(c.distance, c.lifetime)) << c.distance << " " << c.lifetime;
}

TEST(ItemRules, ScatterIsTheFirstDrawMinusTheSecondModulo20)
{
    // The rows agree with each draw being reduced mod 20 before the subtraction: 40 and 39 give 0
    // - 19 = -19, so the results run from -19 to 19.
    EXPECT_EQ(0, scatterComponent(0, 0));
    EXPECT_EQ(19, scatterComponent(19, 20));
    EXPECT_EQ(-19, scatterComponent(40, 39));
    EXPECT_EQ(2, scatterComponent(25, 3));
}
