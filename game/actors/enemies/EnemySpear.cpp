/*
 * Runs the Spear enemy from kSpearSpec. setUp draws a thrust for each spear, scaled by level, and
 * builds the standard hidden body. Once revealed, update refreshes the goal through retarget, may
 * self-destruct by age, yaws towards the goal and drives. A fatal hit goes through standardDeath.
 */
#include "game/actors/enemies/EnemySpear.h"

#include "game/SVWorld.h"
#include "game/actors/SVMyCharacter.h"
#include "game/rules/Random.h"

namespace Solvane {

EnemySpear::EnemySpear(const Ogre::String& name, int level) : SVEnemy(name, level)
{
    dead2Effect = nullptr;
    // Starting at 0 makes the first step after the reveal pick a goal.
    retargetTimer = 0;
    // Until that first pick, the goal is the world origin.
    target = Ogre::Vector3::ZERO;
    EnemySpear::setUp(name);
}

EnemySpear::~EnemySpear()
{
    destroyEffect(dead2Effect, name + "_dead2");
}

void EnemySpear::setUp(const Ogre::String& name)
{
    hp = kSpearSpec.hp;
    energy = 0;
    const int r = gameRand();
    thrust = Ogre::Vector3(0, 0, spearThrust(r, level));
    turnRate = kSpearTurnRate;
    standardSetUp(name, kSpearSpec);
}

// A dying Spear keeps wandering, unseen, until it is removed.
void EnemySpear::update(Ogre::Real step)
{
    SVEnemy::update(step);
    showBornEffect(kSpearSpec.bornTemplate);
    if (reveal(kRevealAfter))
        return;
    if (!isDynamicsEnabled())
        return;
    retarget(step);
    selfDestruct(kSpearSpec.deathPrefix, kSpearLifetime);
    steer(turnRate, target - getPosition());
    drive(thrust);
    damp(kSpearSpec.dampK, kSpearSpec.dampC);
}

// Without a player the goal stays and nothing is drawn. The player's position is taken once,
// not followed.
void EnemySpear::retarget(Ogre::Real step)
{
    retargetTimer = retargetTimer - step;
    if (!(retargetTimer < 0))
        return;
    // The timer is reset before the player check, so without a player the next try comes a full
    // interval later.
    retargetTimer = kSpearRetargetSeconds;
    SVWorld* world = SVWorld::getSingletonPtr();
    if (!world || !world->player)
        return;
    // One draw decides the kind of goal; two more, taken only for a random goal, give its x and z.
    const int g = gameRand();
    if (!spearChasesPlayer(g)) {
        const int x = gameRand();
        const int z = gameRand();
        target = spearRandomTarget(x, z);
    } else {
        target = world->player->getPosition();
    }
}

void EnemySpear::notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact)
{
    SVEnemy::notifyCollided(other, contact);
    if (mustDie())
        standardDeath(kSpearSpec, dead2Effect);
}

}
