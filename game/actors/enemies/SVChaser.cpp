#include "game/actors/enemies/SVChaser.h"

#include "game/rules/Random.h"

namespace Solvane {

SVChaser::SVChaser(const Ogre::String& name, int level, const ChaserSpec& spec) : SVEnemy(name, level), mSpec(spec)
{
    dead2Effect = nullptr;
    SVChaser::setUp(name);
}

SVChaser::~SVChaser()
{
    destroyEffect(dead2Effect, name + "_dead2");
}

void SVChaser::setUp(const Ogre::String& name)
{
    const EnemySpec& enemy = *mSpec.enemy;
    hp = enemy.hp;
    energy = 0;
    // The draws keep their order: drive, then the skew's two (each only when needed), then the
    // turn rate.
    const int r1 = gameRand();
    thrust = Ogre::Vector3(0, 0, chaserThrust(mSpec, r1, level));
    if (level > mSpec.skewAboveLevel) {
        const int r2 = gameRand();
        if (r2 % 3 != 0) {
            const int r3 = gameRand();
            thrust = Ogre::Quaternion(chaserSkew(r3), Ogre::Vector3::UNIT_Y) * thrust;
        }
    }
    const int r4 = gameRand();
    turnRate = chaserTurnRate(mSpec, r4);
    standardSetUp(name, enemy);
}

// A dead chaser keeps turning and driving, unseen, until it is removed.
void SVChaser::update(Ogre::Real step)
{
    SVEnemy::update(step);
    showBornEffect(mSpec.enemy->bornTemplate);
    if (reveal(kRevealAfter))
        return;
    if (!isDynamicsEnabled())
        return;
    steer(turnRate, towardsPlayer());
    drive(thrust);
    damp(mSpec.enemy->dampK, mSpec.enemy->dampC);
}

void SVChaser::notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact)
{
    SVEnemy::notifyCollided(other, contact);
    if (mustDie())
        standardDeath(*mSpec.enemy, dead2Effect);
}

}
