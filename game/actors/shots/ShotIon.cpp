#include "game/actors/shots/ShotIon.h"

#include "game/rules/ShotRules.h"

namespace Solvane {

ShotIon::ShotIon(const Ogre::String& name) : SVShot(name)
{
    pierceCount = kIonPierceCount;
    buildShot(kShotSpecs[kShotIon], trailEffect);
}

ShotIon::~ShotIon()
{
    destroyTrail(trailEffect);
}

void ShotIon::update(Ogre::Real step)
{
    SVShot::update(step);
    leaveLaunchEffect(kShotSpecs[kShotIon].fire);
}

// Other shots (and shooting stars) pass through it freely. Anything else costs one count per
// touching step; the contact that takes the count below zero ends it at once.
void ShotIon::notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo&)
{
    if (other->getTypeName() == "shot")
        return;
    pierceCount -= 1;
    if (pierceCount < 0) {
        lifetime = 0;
        hit = true;
    }
}

}
