/*
 * Runs the Star enemy from kStarSpec. setUp builds the mesh, hangs a gravity particle effect on
 * the star's node and builds the hidden body. Once revealed, update pulls the player by starPull
 * and damps itself, with no drive or steering. On a fatal hit it shows the death effects, stops
 * the gravity emitter, starts the countdown, drops items and adds score.
 */
#include "game/actors/enemies/EnemyStar.h"

#include "game/actors/EffectParts.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace Solvane {

EnemyStar::EnemyStar(const Ogre::String& name, int level) : SVEnemy(name, level)
{
    dead2Effect = nullptr;
    gravityEffect = nullptr;
    EnemyStar::setUp(name);
}

EnemyStar::~EnemyStar()
{
    destroyEffect(dead2Effect, name + "_dead2");
    destroyEffect(gravityEffect, name + "_gravity");
}

// The gravity effect sits on the star's own node, made before the body.
void EnemyStar::setUp(const Ogre::String& name)
{
    hp = kStarSpec.hp;
    energy = 0;
    createVisual(name, kStarSpec.mesh, kStarSpec.nodeScale);
    // This effect is attached to the main node rather than an effect node, so the destructor frees
    // it by name.
    gravityEffect = sceneManager()->createParticleSystem(name + "_gravity", "star/gravity");
    sceneNode->attachObject(gravityEffect);
    createBody(kStarSpec);
    addAnimation(kStarSpec.animation);
    setAnimation(animations[kStarSpec.animation]);
}

void EnemyStar::update(Ogre::Real step)
{
    SVEnemy::update(step);
    showBornEffect(kStarSpec.bornTemplate);
    if (reveal(kRevealAfter))
        return;
    if (!isDynamicsEnabled())
        return;
    pullPlayer(starPull);
    damp(kStarSpec.dampK, kStarSpec.dampC);
}

void EnemyStar::notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact)
{
    SVEnemy::notifyCollided(other, contact);
    if (!mustDie())
        return;
    const Ogre::String prefix = kStarSpec.deathPrefix;
    showDeathEffects(prefix + "/dead", prefix + "/dead2", dead2Effect);
    // The pull's particles fade out while the death plays.
    setFirstEmitterEnabled(gravityEffect, false);
    startDying(kDyingSeconds);
    // Items are dropped at the star's position as it dies.
    dropItems(kStarSpec.items);
    addScore(kStarSpec.score);
}

}
