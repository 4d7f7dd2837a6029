/*
 * Runs the Triangler enemy from kTrianglerSpec. Once revealed, update yaws towards the player at a
 * rate set by level. Each time the dash timer passes kDashPeriod, it gives one forward push of a
 * force set by level, and it damps in between. A fatal hit goes through standardDeath.
 */
#include "game/actors/enemies/EnemyTriangler.h"

namespace Solvane {

EnemyTriangler::EnemyTriangler(const Ogre::String& name, int level) : SVEnemy(name, level)
{
    dead2Effect = nullptr;
    EnemyTriangler::setUp(name);
}

EnemyTriangler::~EnemyTriangler()
{
    destroyEffect(dead2Effect, name + "_dead2");
}

void EnemyTriangler::setUp(const Ogre::String& name)
{
    hp = kTrianglerSpec.hp;
    energy = 0;
    dashTimer = 0;
    standardSetUp(name, kTrianglerSpec);
}

// The dash timer runs only in the motion branch, so it starts counting after the reveal.
void EnemyTriangler::update(Ogre::Real step)
{
    SVEnemy::update(step);
    showBornEffect(kTrianglerSpec.bornTemplate);
    if (reveal(kRevealAfter))
        return;
    if (!isDynamicsEnabled())
        return;
    steer(trianglerTurnRate(level), towardsPlayer());
    dashTimer = dashTimer + step;
    if (dashTimer > kDashPeriod) {
        drive(Ogre::Vector3(0, 0, trianglerDashForce(level)));
        // The timer goes back to 0 rather than dropping by the period, so any overshoot is lost
        // and dashes come slightly more than kDashPeriod apart.
        dashTimer = 0;
    }
    damp(kTrianglerSpec.dampK, kTrianglerSpec.dampC);
}

void EnemyTriangler::notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact)
{
    SVEnemy::notifyCollided(other, contact);
    if (mustDie())
        standardDeath(kTrianglerSpec, dead2Effect);
}

}
