#pragma once

#include <OgreString.h>
#include <OgreVector.h>

// The action scene's clock caption, chain fade and opening orbit, and the characters'
// animation cross-fade, as plain functions.
namespace Solvane {

// "Time : m:ss" with unpadded minutes.
Ogre::String timeCaption(Ogre::Real elapsedSeconds);

// Opaque at a pickup, transparent one second later.
Ogre::Real chainAlpha(Ogre::Real elapsedSeconds, Ogre::Real chainTime);

// The opening orbit: two turns spiralling in to the start point, looking at kOrbitTarget.
extern const Ogre::Vector3 kPlayerStart;
extern const Ogre::Vector3 kOrbitTarget;
constexpr Ogre::Real kIntroSeconds = 6.28f;
Ogre::Vector3 orbitCameraPosition(Ogre::Real introTimeLeft);

// Cross-fade of one fixed step: the current animation gains 2 × step (at most 1), every other
// enabled one loses the same and is switched off once it reaches 0.
Ogre::Real fadeInWeight(Ogre::Real weight, Ogre::Real step);
struct FadeOut {
    bool stillEnabled;
    Ogre::Real weight; // only meaningful while still enabled
};
FadeOut fadeOutWeight(Ogre::Real weight, Ogre::Real step);

}
