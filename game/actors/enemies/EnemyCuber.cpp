/*
 * Runs the Cuber enemy from kCuberSpec. setUp sets hp and builds the standard hidden mesh and
 * body. After the born effect and the reveal, update only applies the level-gated self-destruct
 * and damping, with no steering or drive of its own, so the block moves only when something pushes
 * it. A fatal hit goes through standardDeath.
 */
#include "game/actors/enemies/EnemyCuber.h"

namespace Solvane {

EnemyCuber::EnemyCuber(const Ogre::String& name, int level) : SVEnemy(name, level)
{
    dead2Effect = nullptr;
    EnemyCuber::setUp(name);
}

EnemyCuber::~EnemyCuber()
{
    destroyEffect(dead2Effect, name + "_dead2");
}

void EnemyCuber::setUp(const Ogre::String& name)
{
    hp = kCuberSpec.hp;
    energy = 0;
    standardSetUp(name, kCuberSpec);
}

void EnemyCuber::update(Ogre::Real step)
{
    SVEnemy::update(step);
    showBornEffect(kCuberSpec.bornTemplate);
    if (reveal(kRevealAfter))
        return;
    if (!isDynamicsEnabled())
        return;
    selfDestruct(kCuberSpec.deathPrefix, kCuberLifetime);
    damp(kCuberSpec.dampK, kCuberSpec.dampC);
}

void EnemyCuber::notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact)
{
    SVEnemy::notifyCollided(other, contact);
    if (mustDie())
        standardDeath(kCuberSpec, dead2Effect);
}

}
