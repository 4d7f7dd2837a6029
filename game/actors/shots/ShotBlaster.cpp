/*
 * The bolt builds itself from its spec entry and leaves its launch effect on its first update. On
 * its first contact it hides its trail and leaves an impact effect.
 */
#include "game/actors/shots/ShotBlaster.h"

#include "game/rules/ShotRules.h"

#include <OgreParticleSystem.h>

namespace Solvane {

ShotBlaster::ShotBlaster(const Ogre::String& name) : SVShot(name)
{
    buildShot(kShotSpecs[kShotBlaster], trailEffect);
}

ShotBlaster::~ShotBlaster()
{
    destroyTrail(trailEffect);
}

void ShotBlaster::update(Ogre::Real step)
{
    SVShot::update(step);
    leaveLaunchEffect(kShotSpecs[kShotBlaster].fire);
}

// Anything at all ends it: walls, the ground, enemies, the player, other shots.
void ShotBlaster::notifyCollided(SceneObjects::ApplicationObject*, const SceneObjects::ContactInfo&)
{
    if (!hit) {
        // The trail is hidden outright, not just stopped, so it vanishes at once.
        trailEffect->setVisible(false);
        leaveImpactEffect(kBlasterHit);
    }
    spend();
}

}
