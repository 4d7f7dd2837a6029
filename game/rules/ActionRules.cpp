/*
 * Computes the action scene's clock caption, the chain caption's fade, the opening camera orbit
 * and the animation cross-fade weights. Each is a function only of the times and weights the
 * caller passes in.
 */
#include "game/rules/ActionRules.h"

#include <OgreQuaternion.h>
#include <OgreStringConverter.h>

#include <algorithm>

namespace Solvane {

const Ogre::Vector3 kPlayerStart(0, 0, -350);
const Ogre::Vector3 kOrbitTarget(0, 5, -349);

Ogre::String timeCaption(Ogre::Real elapsedSeconds)
{
    // Both parts truncate toward zero: 125.4 s gives minutes 2 and seconds 5, so "Time : 2:05".
    const int minutes = int(elapsedSeconds / 60);
    const int seconds = int(elapsedSeconds - 60 * minutes);
    return "Time : " + Ogre::StringConverter::toString(minutes) + (seconds < 10 ? ":0" : ":") +
           Ogre::StringConverter::toString(seconds);
}

Ogre::Real chainAlpha(Ogre::Real elapsedSeconds, Ogre::Real chainTime)
{
    // Clamped only from below: 0.25 s after the pickup gives 0.75, and a time before chainTime
    // gives more than 1.
    return std::max(Ogre::Real(0), 1 - (elapsedSeconds - chainTime));
}

Ogre::Vector3 orbitCameraPosition(Ogre::Real introTimeLeft)
{
    const Ogre::Quaternion q(Ogre::Radian(2 * introTimeLeft), Ogre::Vector3::UNIT_Y);
    // The angle is 2 rad and the radius 50 per second left. At kIntroSeconds the camera starts
    // about two turns and 314 out; at 0 it sits 5 above kPlayerStart.
    return q * Ogre::Vector3(0, 5, 50 * introTimeLeft) + kPlayerStart;
}

Ogre::Real fadeInWeight(Ogre::Real weight, Ogre::Real step)
{
    return std::min(Ogre::Real(1), weight + 2 * step);
}

FadeOut fadeOutWeight(Ogre::Real weight, Ogre::Real step)
{
    // Weight 0.3 with step 0.2 gives −0.1, which is not positive, so the animation is switched off
    // and the old weight comes back.
    const Ogre::Real w = weight - 2 * step;
    if (w > 0)
        return {true, w};
    return {false, weight};
}

}
