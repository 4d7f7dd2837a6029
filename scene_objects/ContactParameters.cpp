/*
 * Builds the ODE surface for a contact from one or two objects' parameters. Both entry points go
 * through one builder that sets the shared mode flags, so every contact gets the same bounce and
 * friction approximation.
 */
#include "scene_objects/ContactParameters.h"

#include <algorithm>

namespace SceneObjects {

namespace {

dSurfaceParameters makeSurface(Ogre::Real bounce, Ogre::Real bounceVelocity, Ogre::Real softness,
                               Ogre::Real friction) {
    dSurfaceParameters surface{};
    surface.mode = kContactMode;
    surface.bounce = bounce;
    surface.bounce_vel = bounceVelocity;
    // A softness of 0 or below, such as two zeros summed, leaves the soft CFM flag off, so the
    // world's CFM applies to that contact.
    if (softness > 0) {
        surface.mode |= dContactSoftCFM;
        surface.soft_cfm = softness;
    }
    surface.mu = friction;
    surface.mu2 = 0;
    return surface;
}

}

dSurfaceParameters combineContactParameters(const ContactParameters& first,
                                            const ContactParameters& second) {
    return makeSurface(std::max(first.restitution, second.restitution),
                       std::min(first.velocityThreshold, second.velocityThreshold),
                       first.softness + second.softness,
                       std::min(first.friction, second.friction));
}

dSurfaceParameters singleContactParameters(const ContactParameters& own) {
    return makeSurface(own.restitution, own.velocityThreshold, own.softness, own.friction);
}

}
