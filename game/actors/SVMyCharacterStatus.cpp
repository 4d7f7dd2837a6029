#include "game/actors/SVMyCharacter.h"

// The player's damage and status displays: barrier, energy stock, HUD status and pickup rings.
// Until they are built the player takes no damage and shows no status.
namespace Solvane {

void SVMyCharacter::updateBarrier(Ogre::Real)
{
}

void SVMyCharacter::updateEnergyStock(Ogre::Real)
{
}

void SVMyCharacter::updateStatusDisplay()
{
}

void SVMyCharacter::fadePickupRings(Ogre::Real)
{
}

}
