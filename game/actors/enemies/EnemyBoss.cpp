/*
 * Runs the boss from a per-level BossBuild row. setUp builds a hidden mesh, a disabled body, a
 * billboard set for damage rings and an aura effect. Once revealed, update steers at the player,
 * drives, fires homing volleys on a timer and fades the rings. notifyCollided adds a ring for each
 * shot hit. Once the boss must die, it shows the death effects, starts the removal countdown and
 * adds the build's score. The destructor frees the aura, the second death effect and the ring set
 * by the names setUp gave them.
 */
#include "game/actors/enemies/EnemyBoss.h"

#include "game/SVWorld.h"
#include "game/actors/shots/EnemyShotHoming.h"
#include "game/rules/Random.h"
#include "game/render/ResourceLoads.h"
#include "sound/SoundManager.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace Solvane {

namespace {
// setUp's addAnimation and setAnimation both key the animations map by this one name.
constexpr const char* kWalk = kBossAnimation;
// Half alpha: fadeRings takes step off the alpha in each update, so each ring lasts about half a
// second of game time.
const Ogre::ColourValue kRingColour(1, 0.3f, 0.2f, 0.5f);
}

EnemyBoss::EnemyBoss(const Ogre::String& name, int level) : SVEnemy(name, level)
{
    attackTimer = kFirstVolley;
    dead2Effect = nullptr;
    auraEffect = nullptr;
    damageBillboards = nullptr;
    EnemyBoss::setUp(name);
}

EnemyBoss::~EnemyBoss()
{
    destroyEffect(dead2Effect, name + "_dead2");
    destroyEffect(auraEffect, auraName());
    Ogre::SceneManager* sm = sceneManager();
    const Ogre::String ringsName = name + "_damage";
    // The set is destroyed only if the scene still holds one of that name and it is this one;
    // otherwise the pointer is just dropped.
    if (damageBillboards && sm && sm->hasBillboardSet(ringsName) && sm->getBillboardSet(ringsName) == damageBillboards)
        sm->destroyBillboardSet(damageBillboards);
    damageBillboards = nullptr;
}

Ogre::String EnemyBoss::auraName() const
{
    // Must give the same name setUp used for the aura, or the destructor cannot find it by name.
    return name + (build().gravityAura ? "_gravity" : "_fire");
}

void EnemyBoss::setUp(const Ogre::String& name)
{
    const BossBuild& b = build();
    Ogre::SceneManager* sm = sceneManager();
    hp = b.hp;
    energy = 0;
    thrust = Ogre::Vector3(b.thrustX, b.thrustY, b.thrustZ);

    entity = createEntityOfMesh(sm, name, kBossMesh);
    sceneNode = sm->getRootSceneNode()->createChildSceneNode(name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    damageBillboards = sm->createBillboardSet(name + "_damage", 0);
    damageBillboards->setMaterialName("effect/ring2");
    damageBillboards->setDefaultDimensions(b.ringSize, b.ringSize);
    if (b.nodeScale != 1)
        sceneNode->setScale(b.nodeScale, b.nodeScale, b.nodeScale);
    if (b.deathSound)
        deathSound = SoundManager::getSingleton().Create2DSound(b.deathSound);

    sceneNode->attachObject(damageBillboards);
    sceneNode->attachObject(entity);
    bindEntity();

    body = dBodyCreate(SceneObjects::World::getSingleton().getPhysicsWorld());
    dBodySetData(body, this);
    setMassSphere(bossDensity(b.radius), b.radius);
    // Physics, collision and the mesh stay off until reveal turns them on after b.revealAfter
    // seconds.
    setDynamicsEnabled(false, false);
    setCollisionEnabled(false);
    entity->setVisible(false);
    // The sphere is made outside any ODE space.
    collisionProxies.push_back(dCreateSphere(nullptr, b.radius));
    updateCollisionProxies();

    // The aura shows from the start, through the spawn, until the boss is deleted.
    auraEffect = createEffect(auraName(), b.gravityAura ? "star/gravity" : "boss/fire");

    addAnimation(kWalk);
    setAnimation(animations[kWalk]);
}

void EnemyBoss::update(Ogre::Real step)
{
    const BossBuild& b = build();
    SVEnemy::update(step);
    showBornEffect(b.bornTemplate);
    // reveal returns true only on the step it switches the boss on, so motion starts on the
    // following step.
    if (reveal(b.revealAfter))
        return;
    if (!isDynamicsEnabled())
        return;
    steer(kTurnRate, towardsPlayer());
    drive(thrust);
    if (b.pullsPlayer)
        pullPlayer(bossPull);
    // The timer rests at 0; a dead boss fires nothing from there.
    attackTimer = attackTimer - step;
    if (attackTimer < 0)
        attackTimer = 0;
    if (hp > 0 && attackTimer == 0)
        fireVolley();
    fadeRings(step);
    damp(3, 20);
    if (b.centreSpring)
        addForceWorldSpace(-20 * getPosition(), getPosition());
}

// The final boss draws its next interval before its missiles.
void EnemyBoss::fireVolley()
{
    const BossBuild& b = build();
    // Every build waits kBossVolleySeconds unless drawsInterval replaces it with a drawn interval.
    attackTimer = kBossVolleySeconds;
    const Ogre::Quaternion q = getOrientation();
    if (b.drawsInterval) {
        // The draw comes before the world check, so each final-boss volley uses one draw even when
        // no world exists.
        const int r = gameRand();
        attackTimer = Ogre::Real(bossVolleyInterval(r));
    }
    SVWorld* world = SVWorld::getSingletonPtr();
    if (!world)
        return;
    // One homing shot per missile, each at the boss's position plus its row in b.offsets, all with
    // the boss's orientation.
    for (int i = 0; i < b.missiles; ++i) {
        const Ogre::Vector3 offset(b.offsets[i][0], b.offsets[i][1], b.offsets[i][2]);
        world->createShot<EnemyShotHoming>(getPosition() + offset, q);
    }
}

// Removal moves the last ring into the freed slot, so the index stays for it.
void EnemyBoss::fadeRings(Ogre::Real step)
{
    int i = 0;
    // The count is read again on each pass, because removal shrinks it.
    while (i < damageBillboards->getNumBillboards()) {
        Ogre::Billboard* ring = damageBillboards->getBillboard(i);
        if (!ring) {
            ++i;
            continue;
        }
        Ogre::ColourValue colour = ring->getColour();
        colour.a = colour.a - step;
        if (colour.a > 0) {
            ring->setColour(colour);
            ++i;
        } else {
            damageBillboards->removeBillboard(ring);
        }
    }
}

void EnemyBoss::notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact)
{
    SVEnemy::notifyCollided(other, contact);
    // A ring is added only for a shot and only while fewer than kBossMaxRings exist; each one
    // starts at the node's origin in kRingColour.
    if (other->getTypeName() == "shot" && damageBillboards->getNumBillboards() < kBossMaxRings)
        damageBillboards->createBillboard(Ogre::Vector3::ZERO, kRingColour);
    if (!mustDie())
        return;
    const BossBuild& b = build();
    // showDeathEffects also turns collision off and hides the mesh.
    showDeathEffects(b.deathTemplate, "boss/dead2", dead2Effect);
    // The SVEnemy countdown removes the boss after b.removalAfter seconds.
    startDying(b.removalAfter);
    addScore(b.score);
}

}
