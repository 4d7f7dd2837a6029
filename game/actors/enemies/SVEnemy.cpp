/*
 * Holds what every enemy kind shares: construction defaults, the per-step upkeep of age, death
 * countdown and upright orientation, shot damage, and helpers the kinds call. A kind's setUp
 * builds a hidden mesh and a disabled ODE body. Its update calls SVEnemy::update and
 * showBornEffect, then reveal, which switches the enemy on after a delay, and only then steer,
 * drive, damp or pullPlayer. A fatal hit leads to standardDeath or its parts, which start a
 * countdown that update ends by removing the object from the world. Particle effects hang on child
 * nodes kept in mEffectNodes so the destructor can free them.
 */
#include "game/actors/enemies/SVEnemy.h"

#include "game/SVGameData.h"
#include "game/SVWorld.h"
#include "game/actors/SVMyCharacter.h"
#include "game/actors/items/ItemEnergy.h"
#include "game/actors/shots/SVShot.h"
#include "game/render/ResourceLoads.h"
#include "scene_objects/World.h"
#include "sound/SoundManager.h"

#include <OgreEntity.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace Solvane {

SVEnemy::SVEnemy(const Ogre::String& name, int level) : SVCharacter(name)
{
    typeName = "enemy";
    bornEffect = nullptr;
    deadEffect = nullptr;
    // Every enemy starts with this death sound; a kind's setUp may replace the handle.
    if (SoundManager* sound = SoundManager::getSingletonPtr())
        deathSound = sound->Create2DSound("bom.mp3");
    this->level = level;
    setBounceParameters(1, 0);
    setSoftness(0);
    setFriction(0);
    // The level is capped after it is stored, so builds and selfDestruct only ever see the capped
    // level.
    this->level = capEnemyLevel(this->level);
    // Fallback for update when no upright orientation can be derived.
    lastUpright = Ogre::Quaternion::IDENTITY;
}

SVEnemy::~SVEnemy()
{
    destroyEffect(bornEffect, name + "_born");
    destroyEffect(deadEffect, name + "_dead");
    // The carriers are children of our node: alive as long as it is, unless a cleared scene
    // took the node (and them) already.
    Ogre::SceneManager* sm = sceneManager();
    if (sm && sceneNode) {
        // Only nodes still parented to this node are destroyed; the others are skipped.
        for (Ogre::SceneNode* node : mEffectNodes)
            if (node->getParent() == sceneNode)
                sm->destroySceneNode(node);
    }
    mEffectNodes.clear();
}

Ogre::SceneManager* SVEnemy::sceneManager()
{
    SceneObjects::World* world = SceneObjects::World::getSingletonPtr();
    return world ? world->getSceneManager() : nullptr;
}

void SVEnemy::notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo&)
{
    if (other->getTypeName() != "shot")
        return;
    SVWorld* world = SVWorld::getSingletonPtr();
    if (!world)
        return;
    const auto shot = world->shots.find(other->getName());
    // Unknown shot names and empty entries deal no damage.
    if (shot == world->shots.end() || !shot->second)
        return;
    // There is no floor at zero: hp 3 hit for 5 becomes -2.
    hp = hp - shot->second->damage;
}

void SVEnemy::update(Ogre::Real step)
{
    SVCharacter::update(step);
    age = age + step;
    if (dead) {
        // With a countdown of 1 and steps of 0.25, it reads 0.75, 0.5, 0.25, 0 and then -0.25, so
        // removal comes on the fifth step.
        deathTimer = deathTimer - step;
        if (deathTimer < 0)
            SceneObjects::World::getSingleton().removeObject(name);
    }
    // When no upright orientation can be derived from the current one, the last upright
    // orientation is restored instead.
    const std::optional<Ogre::Quaternion> upright = uprightOrientation(getOrientation());
    if (!upright) {
        setOrientation(lastUpright);
        return;
    }
    setOrientation(*upright);
    lastUpright = getOrientation();
}

void SVEnemy::standardSetUp(const Ogre::String& name, const EnemySpec& spec)
{
    createVisual(name, spec.mesh, spec.nodeScale);
    createBody(spec);
    addAnimation(spec.animation);
    setAnimation(animations[spec.animation]);
}

void SVEnemy::createVisual(const Ogre::String& name, const char* mesh, Ogre::Real scale)
{
    Ogre::SceneManager* sm = sceneManager();
    entity = createEntityOfMesh(sm, name, mesh);
    sceneNode = sm->getRootSceneNode()->createChildSceneNode(name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    sceneNode->attachObject(entity);
    if (scale != 1)
        sceneNode->setScale(scale, scale, scale);
    bindEntity();
}

void SVEnemy::createBody(const EnemySpec& spec)
{
    body = dBodyCreate(SceneObjects::World::getSingleton().getPhysicsWorld());
    dBodySetData(body, this);
    // A sphere takes sizeX as its radius; a box uses all three sizes.
    if (spec.shape == BodyShape::Sphere)
        setMassSphere(spec.density, spec.sizeX);
    else
        setMassBox(spec.density, Ogre::Vector3(spec.sizeX, spec.sizeY, spec.sizeZ), Ogre::Quaternion::IDENTITY);
    setDynamicsEnabled(false, false);
    setCollisionEnabled(false);
    entity->setVisible(false);
    // The geometry is made outside any ODE space.
    if (spec.shape == BodyShape::Sphere)
        collisionProxies.push_back(dCreateSphere(nullptr, spec.sizeX));
    else
        collisionProxies.push_back(dCreateBox(nullptr, spec.sizeX, spec.sizeY, spec.sizeZ));
    updateCollisionProxies();
}

void SVEnemy::addAnimation(const char* animation)
{
    // Keyed by name, so adding the same animation twice replaces the entry.
    animations[animation] = requireAnimation(animation);
}

Ogre::SceneNode* SVEnemy::createEffectNode()
{
    Ogre::SceneNode* node = sceneNode->createChildSceneNode(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    // Recorded so that the destructor can free the carrier node.
    mEffectNodes.push_back(node);
    return node;
}

Ogre::ParticleSystem* SVEnemy::createEffect(const Ogre::String& effectName, const Ogre::String& templateName)
{
    Ogre::ParticleSystem* effect = sceneManager()->createParticleSystem(effectName, templateName);
    createEffectNode()->attachObject(effect);
    return effect;
}

// By name as well as by pointer: a cleared scene frees the system without telling us.
void SVEnemy::destroyEffect(Ogre::ParticleSystem*& effect, const Ogre::String& effectName)
{
    Ogre::SceneManager* sm = sceneManager();
    if (effect && sm && sm->hasParticleSystem(effectName) && sm->getParticleSystem(effectName) == effect)
        sm->destroyParticleSystem(effect);
    // Cleared in every case, so a second call does nothing.
    effect = nullptr;
}

void SVEnemy::showBornEffect(const char* templateName)
{
    if (!bornEffect)
        bornEffect = createEffect(name + "_born", templateName);
}

bool SVEnemy::reveal(Ogre::Real after)
{
    // With after = 2 and steps of 0.5, age is 2.0 on the fourth step, which is not yet greater,
    // and 2.5 on the fifth, which reveals.
    if (!spawning || !(age > after))
        return false;
    spawning = false;
    entity->setVisible(true);
    setDynamicsEnabled(true, false);
    setCollisionEnabled(true);
    return true;
}

Ogre::Vector3 SVEnemy::towardsPlayer()
{
    SVWorld* world = SVWorld::getSingletonPtr();
    if (!world || !world->player)
        return Ogre::Vector3::UNIT_Z;
    return world->player->getPosition() - getPosition();
}

void SVEnemy::steer(Ogre::Real rate, const Ogre::Vector3& goal)
{
    // This replaces the whole angular velocity with a pure yaw rate, so any spin about the other
    // axes is cleared.
    setAngularVelocity(0, probeYawRate(getOrientation(), goal, rate), 0);
}

void SVEnemy::drive(const Ogre::Vector3& thrust)
{
    addForce(thrust, Ogre::Vector3::ZERO);
}

void SVEnemy::damp(Ogre::Real k, Ogre::Real c)
{
    const Ogre::Vector3 velocity = getLinearVelocity();
    // Drag against velocity: k = 3 and a velocity of (2, 0, 0) give (-6, 0, 0).
    addForceWorldSpace(Ogre::Vector3(-k * velocity.x, -k * velocity.y, -k * velocity.z), getPosition());
    const Ogre::Real height = getPosition().y;
    // Spring towards height 0: c = 20 at y = 0.5 gives a downward force of 10.
    addForceWorldSpace(Ogre::Vector3(0, -c * height, 0), getPosition());
}

void SVEnemy::pullPlayer(PullRule rule)
{
    // An enemy with hp at or below zero no longer pulls.
    if (!(hp > 0))
        return;
    SVWorld* world = SVWorld::getSingletonPtr();
    if (!world || !world->player || !world->player->isDynamicsEnabled())
        return;
    const Ogre::Vector3 playerPosition = world->player->getPosition();
    // A rule may return no force, and then the player is left alone.
    if (const std::optional<Ogre::Vector3> pull = rule(getPosition(), playerPosition))
        world->player->addForceWorldSpace(*pull, playerPosition);
}

void SVEnemy::standardDeath(const EnemySpec& spec, Ogre::ParticleSystem*& dead2Effect)
{
    const Ogre::String prefix = spec.deathPrefix;
    showDeathEffects(prefix + "/dead", prefix + "/dead2", dead2Effect);
    startDying(kDyingSeconds);
    dropItems(spec.items);
    addScore(spec.score);
}

void SVEnemy::showDeathEffects(const Ogre::String& deadTemplate, const Ogre::String& dead2Template,
                               Ogre::ParticleSystem*& dead2Effect)
{
    setCollisionEnabled(false);
    entity->setVisible(false);
    deadEffect = createEffect(name + "_dead", deadTemplate);
    dead2Effect = createEffect(name + "_dead2", dead2Template);
}

void SVEnemy::startDying(Ogre::Real seconds)
{
    deathTimer = seconds;
    dead = true;
    // A zero handle plays nothing.
    if (deathSound != 0)
        SoundManager::getSingleton().PlaySoundSimple(deathSound, nullptr);
}

// Each item reads the position and orientation afresh.
void SVEnemy::dropItems(int count)
{
    SVWorld* world = SVWorld::getSingletonPtr();
    if (!world)
        return;
    // A count of zero or less drops nothing.
    for (int i = 0; i < count; ++i)
        world->createItem(getPosition(), getOrientation());
}

void SVEnemy::addScore(int points)
{
    SVGameData::getSingleton()->score += points;
}

void SVEnemy::selfDestruct(const char* prefix, Ogre::Real ageLimit)
{
    // Fires only above kSelfDestructAboveLevel, only past the age limit, and only once, since dead
    // blocks a repeat.
    if (!(level > kSelfDestructAboveLevel) || !(age > ageLimit) || dead)
        return;
    setCollisionEnabled(false);
    entity->setVisible(false);
    deadEffect = createEffect(name + "_dead", Ogre::String(prefix) + "/dead");
    // Unlike standardDeath, this gives no dead2 effect, items, score or sound; setting hp to 0
    // also stops pullPlayer.
    hp = 0;
    dead = true;
    deathTimer = kDyingSeconds;
}

}
