/*
 * Gives the rules for dropped energy items: the pull towards the player by distance, the pickup
 * test, the chain score and the random scatter. All of them are stateless.
 */
#include "game/rules/ItemRules.h"

namespace Solvane {

namespace {
constexpr float kNearPlayer = 150;
constexpr float kNearPull = 2.7f;
constexpr float kFarPull = 0.7f;
constexpr int kBonusCap = 1000;
}

float itemPullStrength(float distance)
{
    return distance < kNearPlayer ? kNearPull : kFarPull;
}

bool isPickedUp(float distance, float lifetime)
{
    return distance < kPickupDistance && lifetime > 0;
}

int chainBonus(int chain)
{
    int b = chain;
    // A chain of 25 gives b = 25 + 10 + 10 = 45, which scores 450; the score first reaches the
    // 1000 cap at a chain of 70.
    if (chain > 10)
        b += 10;
    if (chain > 20)
        b += 10;
    if (chain > 40)
        b += 10;
    const int bonus = 10 * b;
    return bonus > kBonusCap ? kBonusCap : bonus;
}

int scatterComponent(int firstDraw, int secondDraw)
{
    return firstDraw % 20 - secondDraw % 20;
}

}
