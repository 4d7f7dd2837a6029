/*
 * A derived constructor calls buildShot to make the trail, node, body and geometry from a spec.
 * Its update calls the base update, and its contact handler leaves an impact effect once and calls
 * spend. A spent shot freezes in its next update and is removed once its lifetime drops below
 * zero.
 */
#include "game/actors/shots/SVShot.h"

#include "game/actors/EffectParts.h"
#include "game/rules/ShotRules.h"
#include "scene_objects/World.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <ode/ode.h>

namespace Solvane {

namespace {
Ogre::SceneManager* sceneManager()
{
    return SceneObjects::World::getSingleton().getSceneManager();
}
}

SVShot::SVShot(const Ogre::String& name) : ApplicationObject(name)
{
    // Enemies lose hit points to this type name; SVEnemyShot overwrites it.
    typeName = "shot";
}

// The effects go before the node; the carrier nodes with them, so that a long play does not
// grow the scene graph.
SVShot::~SVShot()
{
    Ogre::SceneManager* sm = sceneManager();
    destroyEffect(sm, hitEffect);
    destroyNode(sm, hitNode);
    destroyEffect(sm, fireEffect);
    destroyNode(sm, fireNode);
}

void SVShot::setUp(const Ogre::String&)
{
}

void SVShot::update(Ogre::Real step)
{
    if (hit) {
        // This repeats on every update while the shot is spent, because ShotHoming's steering
        // switches dynamics back on.
        setDynamicsEnabled(false, false);
        setCollisionEnabled(false);
    }
    lifetime -= step;
    // Strictly below: a lifetime that lands on 0 lives one more step.
    if (lifetime < 0)
        SceneObjects::World::getSingleton().removeObject(name);
}

void SVShot::buildShot(const ShotSpec& spec, Ogre::ParticleSystem*& trail)
{
    Ogre::SceneManager* sm = sceneManager();
    // The node takes the shot's name and the trail takes that name plus "_shot", so shot names
    // must be unique within the scene manager.
    lifetime = spec.lifetime;
    damage = spec.damage;
    trail = sm->createParticleSystem(name + "_shot", spec.trail);
    sceneNode = sm->getRootSceneNode()->createChildSceneNode(name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    sceneNode->attachObject(trail);

    body = dBodyCreate(SceneObjects::World::getSingleton().getPhysicsWorld());
    dBodySetData(body, this);
    const Ogre::Vector3 size(spec.size[0], spec.size[1], spec.size[2]);
    // A box uses all three size components; a sphere uses size.x as its radius for both the mass
    // and the geometry.
    if (spec.massShape == ShotMass::Box)
        setMassBox(spec.density, size, Ogre::Quaternion::IDENTITY);
    else
        setMassSphere(spec.density, size.x);
    setBounceParameters(spec.restitution, spec.velocityThreshold);
    setSoftness(spec.softness);
    setFriction(Ogre::Math::POS_INFINITY);
    setDynamicsEnabled(true, false);

    if (spec.massShape == ShotMass::Box)
        collisionProxies.push_back(dCreateBox(nullptr, size.x, size.y, size.z));
    else
        collisionProxies.push_back(dCreateSphere(nullptr, size.x));
    updateCollisionProxies();
}

void SVShot::leaveLaunchEffect(const char* templateName)
{
    // Later calls return at once; EnemyShotTail clears the flag to skip the effect.
    if (!firstUpdate)
        return;
    Ogre::SceneManager* sm = sceneManager();
    fireEffect = sm->createParticleSystem(name + "_fire", templateName);
    // The node is unnamed and hangs from the root rather than the shot's node, so the effect stays
    // where the shot started.
    fireNode = sm->getRootSceneNode()->createChildSceneNode(getPosition(), Ogre::Quaternion::IDENTITY);
    fireNode->attachObject(fireEffect);
    firstUpdate = false;
}

void SVShot::leaveImpactEffect(const char* templateName)
{
    Ogre::SceneManager* sm = sceneManager();
    hitEffect = sm->createParticleSystem(name + "_hit", templateName);
    // Callers guard this with hit, because a second call would replace hitEffect and hitNode.
    hitNode = sm->getRootSceneNode()->createChildSceneNode(getPosition(), Ogre::Quaternion::IDENTITY);
    hitNode->attachObject(hitEffect);
}

void SVShot::spend()
{
    hit = true;
    // Every call restarts the countdown.
    lifetime = kSpentShotSeconds;
}

void SVShot::destroyTrail(Ogre::ParticleSystem*& trail)
{
    destroyEffect(sceneManager(), trail);
}

}
