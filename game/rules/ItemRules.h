#pragma once

// The energy item's pull, pickup and chain bonus as plain functions.
namespace Solvane {

constexpr float kItemLifetime = 10;
constexpr float kItemEnergy = 1.5f;
constexpr float kItemDrag = 0.01f;
constexpr float kPickupDistance = 5;

// The pull towards the player: harder within 150.
float itemPullStrength(float distance);

// Picked up strictly within 5 of the player's centre, and only while the item still lives.
bool isPickedUp(float distance, float lifetime);

// Score for a pickup that made the chain `chain` long (this pickup included): ten per link,
// with a hundred more past 10, 20 and 40 links, at most 1000.
int chainBonus(int chain);

// The scatter push of a new item along one axis, from two draws: an integer in −19..19.
int scatterComponent(int firstDraw, int secondDraw);

}
