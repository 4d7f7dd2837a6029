/*
 * Resets a slot so that it follows no node and its remembered position is zero.
 */
#include "sound/ChannelSlot.h"

void ChannelSlot::Clear()
{
    node = nullptr;
    prevPosition = Ogre::Vector3::ZERO;
}
