#include "game/actors/SVMyCharacter.h"

// The player's weapons: charge input, shots and thunder salvos. Until they are built the
// player runs unarmed.
namespace Solvane {

void SVMyCharacter::updateCharge(Ogre::Real)
{
}

void SVMyCharacter::fireWeapons()
{
}

void SVMyCharacter::updateFeatherSalvo(Ogre::Real)
{
}

}
