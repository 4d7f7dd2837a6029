/*
 * A shooting star is built from its shot-spec entry, and its first contact drops one item through
 * the game world.
 */
#include "game/actors/items/SVShootingStar.h"

#include "game/SVWorld.h"
#include "game/actors/items/ItemEnergy.h"
#include "game/rules/ShotRules.h"

namespace Solvane {

SVShootingStar::SVShootingStar(const Ogre::String& name) : SVShot(name)
{
    SVShootingStar::setUp(name);
}

SVShootingStar::~SVShootingStar()
{
    destroyTrail(trailEffect);
}

void SVShootingStar::setUp(const Ogre::String&)
{
    buildShot(kShotSpecs[kShootingStar], trailEffect);
}

void SVShootingStar::update(Ogre::Real step)
{
    SVShot::update(step);
}

void SVShootingStar::notifyCollided(SceneObjects::ApplicationObject*, const SceneObjects::ContactInfo&)
{
    // Only the first contact drops an item, but every contact calls spend again, which restarts
    // the spent lifetime.
    if (!hit) {
        // With no game world, the contact drops nothing but still spends the star.
        if (SVWorld* world = SVWorld::getSingletonPtr())
            world->createItem(getPosition(), getOrientation());
    }
    spend();
}

}
