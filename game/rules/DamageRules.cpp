/*
 * Rules for the player's side of combat: what a contact costs, the colour bands by hit points, the
 * energy stock lamps and effects, and the pickup energy and tone. Nothing is kept between calls;
 * the caller holds hit points, energy, speed and timers.
 */
#include "game/rules/DamageRules.h"

#include <OgreStringConverter.h>

namespace Solvane {

namespace {
constexpr float kEnemyHarmlessAge = 2;

struct ColourBand {
    float above;  // the band holds hit points strictly above this
    Ogre::ColourValue colour;
};
const ColourBand kBarrierBands[] = {
    {60, Ogre::ColourValue(0, 1.6f, 2, 1)},
    {30, Ogre::ColourValue(2, 2, 0.5f, 1)},
    {0, Ogre::ColourValue(2, 0.2f, 0, 1)},
};
const ColourBand kStatusBands[] = {
    {80, Ogre::ColourValue(0, 0.5f, 1, 1)},
    {60, Ogre::ColourValue(0, 1, 0.2f, 1)},
    {30, Ogre::ColourValue(1, 1, 0.2f, 1)},
    {0, Ogre::ColourValue(1, 0.1f, 0, 1)},
};

template <std::size_t N>
Ogre::ColourValue bandColour(const ColourBand (&bands)[N], float hp)
{
    // The bands run from highest bound to lowest, and the first bound hp exceeds wins. Barrier hp
    // 45 takes the second band; hp of 0 or less matches none and gets opaque black.
    for (const ColourBand& band : bands)
        if (hp > band.above)
            return band.colour;
    return Ogre::ColourValue(0, 0, 0, 1);
}

// Speeds below each bound give its tone; anything faster gives 7.
const float kToneBounds[] = {80, 120, 160, 190, 210, 230};
}

ContactOutcome contactOutcome(const Ogre::String& otherType, float enemyAge)
{
    if (otherType == "enemy_shot")
        return {true, kContactDamage};
    // An enemy exactly two seconds old still costs nothing. The contact is accepted either way.
    if (otherType == "enemy")
        return {true, enemyAge > kEnemyHarmlessAge ? kContactDamage : 0};
    return {false, 0};
}

Ogre::ColourValue barrierColour(float hp)
{
    return bandColour(kBarrierBands, hp);
}

Ogre::ColourValue statusColour(float hp)
{
    return bandColour(kStatusBands, hp);
}

int energyStockCount(float energy)
{
    // Truncates: 299 energy lights 2 lamps.
    return int(energy / 100);
}

StockEffectLook stockEffectLook(int k, float energy)
{
    // With 250 energy, stocks 0 and 1 are full at rate 20, stock 2 is filling with 50 of its
    // hundred at rate 5, and stock 3 is off.
    if (energy >= (k + 1) * 100.0f)
        return {true, 20, Ogre::ColourValue(1, 1, 1, 0.8f), Ogre::ColourValue(0.1f, 0.3f, 1, 0.8f)};
    const float filled = energy - k * 100.0f;
    if (filled > 0)
        return {true, filled * 0.1f, Ogre::ColourValue(0.8f, 0.9f, 0.2f, 0.8f), Ogre::ColourValue(0.5f, 0.7f, 0.4f, 0.8f)};
    return {false, 0, Ogre::ColourValue::Black, Ogre::ColourValue::Black};
}

float pickupEnergy(float amount, float invincibleTime)
{
    // An amount of 50 gives 5 while any invincible time remains.
    return invincibleTime > 0 ? amount * 0.1f : amount;
}

int pickupTone(float speed)
{
    int tone = 1;
    // Speed 150 is first below the third bound, 160, so it gives tone 3; 230 or faster passes all
    // six bounds and gives 7.
    for (float bound : kToneBounds) {
        if (speed < bound)
            return tone;
        ++tone;
    }
    return tone;
}

Ogre::String pickupToneSound(int tone)
{
    return Ogre::StringConverter::toString(tone) + ".mp3";
}

}
