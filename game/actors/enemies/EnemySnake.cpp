/*
 * Runs the Snake enemy from kSnakeSpec. setUp draws a turn rate for each snake and builds a hidden
 * mesh and body with walk and attack animations. Once revealed, update steers at the player. It
 * then switches thrust and animation between walking and lunging, as snakeAttacks judges the
 * distance and facing. A fatal hit goes through standardDeath.
 */
#include "game/actors/enemies/EnemySnake.h"

#include "game/rules/Random.h"

namespace Solvane {

namespace {
constexpr const char* kWalk = kSnakeSpec.animation;
constexpr const char* kAttack = kSnakeAttackAnimation;
}

EnemySnake::EnemySnake(const Ogre::String& name, int level) : SVEnemy(name, level)
{
    dead2Effect = nullptr;
    EnemySnake::setUp(name);
}

EnemySnake::~EnemySnake()
{
    destroyEffect(dead2Effect, name + "_dead2");
}

void EnemySnake::setUp(const Ogre::String& name)
{
    hp = kSnakeSpec.hp;
    energy = 0;
    thrust = Ogre::Vector3(0, 0, kSnakeWalkThrust);
    const int r = gameRand();
    // Drawn once, so each snake keeps its own turn rate for its whole life.
    turnRate = snakeTurnRate(r);
    createVisual(name, kSnakeSpec.mesh, kSnakeSpec.nodeScale);
    createBody(kSnakeSpec);
    addAnimation(kWalk);
    addAnimation(kAttack);
    setAnimation(animations[kWalk]);
}

// Walking or lunging is decided afresh in every step.
void EnemySnake::update(Ogre::Real step)
{
    SVEnemy::update(step);
    showBornEffect(kSnakeSpec.bornTemplate);
    if (reveal(kRevealAfter))
        return;
    if (!isDynamicsEnabled())
        return;
    Ogre::Vector3 towards = towardsPlayer();
    steer(turnRate, towards);
    // The length is taken before normalise, which changes towards in place.
    const Ogre::Real distance = towards.length();
    towards.normalise();
    // Forward is the body's local Z turned into world space; its dot product with the unit
    // direction is the cosine of the angle to the player.
    const Ogre::Vector3 forward = getOrientation() * Ogre::Vector3::UNIT_Z;
    if (snakeAttacks(distance, forward.dotProduct(towards))) {
        thrust = Ogre::Vector3(0, 0, kSnakeAttackThrust);
        setAnimation(animations[kAttack]);
    } else {
        thrust = Ogre::Vector3(0, 0, kSnakeWalkThrust);
        setAnimation(animations[kWalk]);
    }
    drive(thrust);
    damp(kSnakeSpec.dampK, kSnakeSpec.dampC);
}

void EnemySnake::notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact)
{
    SVEnemy::notifyCollided(other, contact);
    if (mustDie())
        standardDeath(kSnakeSpec, dead2Effect);
}

}
