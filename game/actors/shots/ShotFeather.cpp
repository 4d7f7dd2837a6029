#include "game/actors/shots/ShotFeather.h"

#include "game/actors/EffectParts.h"
#include "game/rules/ShotRules.h"

namespace Solvane {

ShotFeather::ShotFeather(const Ogre::String& name) : SVShot(name)
{
    buildShot(kShotSpecs[kShotFeather], trailEffect);
}

ShotFeather::~ShotFeather()
{
    destroyTrail(trailEffect);
}

void ShotFeather::update(Ogre::Real step)
{
    SVShot::update(step);
}

// The trail stops emitting, so what it already emitted fades out where it flew.
void ShotFeather::notifyCollided(SceneObjects::ApplicationObject*, const SceneObjects::ContactInfo&)
{
    if (!hit) {
        leaveImpactEffect(kThunderHit);
        setFirstEmitterEnabled(trailEffect, false);
    }
    spend();
}

}
