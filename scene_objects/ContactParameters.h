#pragma once

#include <OgrePrerequisites.h>
#include <ode/ode.h>

namespace SceneObjects {

// What one object brings to a contact.
struct ContactParameters {
    Ogre::Real restitution;
    Ogre::Real velocityThreshold;
    Ogre::Real softness;
    Ogre::Real friction;
};

// Bounce with approximate friction in both directions: 0x3004.
constexpr int kContactMode = dContactBounce | dContactApprox1_1 | dContactApprox1_2;

// The surface of a contact between two objects: the larger bounce, the smaller bounce
// threshold, the smaller friction, no second-direction friction, and the summed softness as
// soft CFM when it is above 0.
dSurfaceParameters combineContactParameters(const ContactParameters& first,
                                            const ContactParameters& second);

// The surface of a contact between one object and the static world alone.
dSurfaceParameters singleContactParameters(const ContactParameters& own);

}
