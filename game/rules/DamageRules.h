#pragma once

#include <OgreColourValue.h>
#include <OgreString.h>

// The player's damage, pickups and status display as plain functions: what a contact costs,
// the barrier and status colours by hit points, the energy stock and the pickup tone.
namespace Solvane {

constexpr float kContactDamage = 30;
constexpr float kHitInvincibility = 1.5f;
constexpr float kDeathSeconds = 5;
constexpr float kEnergyCap = 300;
constexpr int kEnergyStocks = 3;

// A contact with an enemy or an enemy shot is taken (it starts the invincibility) whatever it
// costs; an enemy younger than two seconds costs nothing.
struct ContactOutcome {
    bool accepted;
    float damage;
};
ContactOutcome contactOutcome(const Ogre::String& otherType, float enemyAge);

// Colour of the barrier after a contact, and of the status lamp, by hit points.
Ogre::ColourValue barrierColour(float hp);
Ogre::ColourValue statusColour(float hp);

// Energy in whole hundreds: how many stock lamps are lit.
int energyStockCount(float energy);

// The k-th stock effect around the player: full, filling, or off.
struct StockEffectLook {
    bool enabled;
    float emissionRate;
    Ogre::ColourValue start;
    Ogre::ColourValue end;
};
StockEffectLook stockEffectLook(int k, float energy);

// While invincible a pickup gives a tenth of its energy.
float pickupEnergy(float amount, float invincibleTime);

// The pickup tone 1..7 by the player's speed: the faster through a chain, the higher.
int pickupTone(float speed);
Ogre::String pickupToneSound(int tone);

}
