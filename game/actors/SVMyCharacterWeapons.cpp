#include "game/actors/SVMyCharacter.h"

#include "game/SVGameData.h"
#include "game/input/SVInputState.h"
#include "game/SVWorld.h"
#include "game/actors/EffectParts.h"
#include "game/actors/enemies/SVEnemy.h"
#include "game/actors/shots/ShotBlaster.h"
#include "game/actors/shots/ShotFeather.h"
#include "game/actors/shots/ShotHoming.h"
#include "game/actors/shots/ShotIon.h"
#include "game/rules/WeaponRules.h"
#include "sound/SoundManager.h"

#include <OgreLogManager.h>
#include <OgreSceneNode.h>

// The player's weapons: charge input, lock-on, the charge shots, thunder mode with its feather
// salvos, and the homing volleys from the stock.
namespace Solvane {

namespace {
// Told to the log as they happen: whoever watches a play from outside learns from them how far
// the game's own time has come, which the clock of a busy machine does not say.
const char* const kChargeReachesSpread = "The player's charge reaches the spread";
const char* const kChargeFull = "The player's charge is full";
const char* const kFiresSingle = "The player fires a single shot";
const char* const kFiresSpread = "The player fires the spread";
const char* const kFiresIon = "The player fires the ion shot";
const char* const kStartsThunder = "The player starts the thunder";

void play(int sound)
{
    SoundManager::getSingleton().PlaySoundSimple(sound, nullptr);
}

void say(const char* line)
{
    Ogre::LogManager::getSingleton().logMessage(line);
}

// Every shot but the homing volley and the feathers breaks the energy chain.
void breakChain()
{
    SVGameData::getSingleton()->energyChain = 0;
}

SVWorld& gameWorld()
{
    return *SVWorld::getSingletonPtr();
}
}

// The release is left to fireWeapons: letting go keeps the charge until a shot uses it.
void SVMyCharacter::updateCharge(Ogre::Real step)
{
    Ogre::ParticleEmitter* emitter = firstEmitter(chargeEffect);
    if (!inputState.shot) {
        chargeSoundPlayed = false;
        if (emitter)
            emitter->setEnabled(false);
        return;
    }
    const ChargeShot before = chargeShotFor(charge);
    charge += step;
    if (before != ChargeShot::Spread && chargeShotFor(charge) == ChargeShot::Spread)
        say(kChargeReachesSpread);
    const ChargeGlow glow = chargeGlowFor(charge);
    if (glow == ChargeGlow::Full && !chargeSoundPlayed) {
        chargeSoundPlayed = true;
        play(chargeSound);
        say(kChargeFull);
    }
    if (glow == ChargeGlow::Off || !emitter)
        return;
    const GlowLook look = glowLook(glow);
    emitter->setColourRangeStart(look.start);
    emitter->setColourRangeEnd(look.end);
    emitter->setEmissionRate(look.emissionRate);
    emitter->setEnabled(true);
}

// One step's weapons, in this order: lock-on and the aiming marker, then at most one charge
// shot, the thunder start and the homing volley.
void SVMyCharacter::fireWeapons()
{
    const Ogre::Vector3 position = getPosition();
    Ogre::Quaternion aim = getOrientation();
    Ogre::Vector3 facing = aim * Ogre::Vector3::UNIT_Z;
    const Ogre::Vector3 muzzle = aim * Ogre::Vector3(0, 0, 10);
    Ogre::Vector3 targetVelocity = Ogre::Vector3::ZERO;

    SVWorld& world = gameWorld();
    std::vector<LockOnTarget> targets;
    for (const auto& indexed : world.enemies)
        if (indexed.second && !indexed.second->dead)
            targets.push_back({indexed.first, indexed.second->getPosition()});
    const std::vector<LockOnCandidate> candidates = lockOnCandidates(position, facing, muzzle, targets);
    if (isLockedOn(candidates)) {
        SVEnemy* target = world.enemies.at(candidates.front().name);
        facing = (target->getPosition() - position - muzzle).normalisedCopy();
        aim = aimOrientation(facing);
        if (target->isDynamicsEnabled())
            targetVelocity = target->getLinearVelocity();
    }

    scopeNode->setPosition(position + aim * Ogre::Vector3(0, 0, 50));
    scopeNode->setOrientation(aim);

    if (fireCooldown <= 0 && !inputState.shot) {
        switch (chargeShotFor(charge)) {
        case ChargeShot::Single: fireSingle(aim, facing, targetVelocity); break;
        case ChargeShot::Spread: fireSpread(); break;
        case ChargeShot::Ion: fireIon(aim, facing); break;
        case ChargeShot::None: break;
        }
    }
    if (fireCooldown <= 0 && thunderTime <= 0 && inputState.special && energy >= kThunderEnergy)
        startThunder();
    if (homingCooldown < 0 && homingStock > kHomingVolleyThreshold && invincibleTime <= 0)
        fireHomingVolley(candidates);
}

void SVMyCharacter::fireSingle(const Ogre::Quaternion& aim, const Ogre::Vector3& facing,
                               const Ogre::Vector3& targetVelocity)
{
    ShotBlaster* shot = gameWorld().createShot<ShotBlaster>(getPosition() + aim * Ogre::Vector3(0, 0, 10), aim);
    shot->setLinearVelocity(singleShotVelocity(facing, targetVelocity));
    fireCooldown = kSingleCooldown;
    charge = 0;
    breakChain();
    say(kFiresSingle);
}

// The spread fans out from the player's own facing; it is never aimed at a locked-on enemy.
void SVMyCharacter::fireSpread()
{
    const Ogre::Vector3 position = getPosition();
    const Ogre::Quaternion facing = getOrientation();
    for (const SpreadShot& spread : kSpreadShots) {
        const Ogre::Quaternion q = Ogre::Quaternion(Ogre::Radian(spread.turnRadians), Ogre::Vector3::UNIT_Y) * facing;
        const Ogre::Vector3 offset(spread.offset[0], spread.offset[1], spread.offset[2]);
        ShotBlaster* shot = gameWorld().createShot<ShotBlaster>(position + q * offset, q);
        shot->setLinearVelocity(q * Ogre::Vector3::UNIT_Z * kSpreadSpeed);
    }
    fireCooldown = kSpreadCooldown;
    charge = 0;
    breakChain();
    say(kFiresSpread);
}

// Not led; the recoil pushes the player back along its own facing.
void SVMyCharacter::fireIon(const Ogre::Quaternion& aim, const Ogre::Vector3& facing)
{
    ShotIon* shot = gameWorld().createShot<ShotIon>(getPosition() + aim * Ogre::Vector3(0, 0, 10), aim);
    shot->setLinearVelocity(facing * kIonSpeed);
    addForce(Ogre::Vector3(0, 0, kIonRecoil), Ogre::Vector3::ZERO);
    fireCooldown = kIonCooldown;
    charge = 0;
    breakChain();
    invincibleTime = 1;
    play(ionSound);
    say(kFiresIon);
}

// Sets no cooldown: the first feather salvo leaves in the same step.
void SVMyCharacter::startThunder()
{
    energy -= kThunderEnergy;
    invincibleTime = kThunderInvincibility;
    thunderTime = kThunderSeconds;
    charge = 0;
    breakChain();
    play(thunderSound);
    say(kStartsThunder);
}

void SVMyCharacter::fireHomingVolley(const std::vector<LockOnCandidate>& candidates)
{
    int rest = 0;
    if (homingStock > kHomingVolleyMax) {
        homingCooldown = kHomingOversizeCooldown;
        rest = homingStock - kHomingVolleyMax;
        homingStock = kHomingVolleyMax;
    }
    invincibleTime = 1;
    const std::vector<Ogre::String> targetNames = volleyTargets(candidates, homingStock);
    const Ogre::Vector3 position = getPosition();
    const Ogre::Quaternion facing = getOrientation();
    for (int k = 0; k < homingStock; ++k) {
        const Ogre::Quaternion q = facing * Ogre::Quaternion(Ogre::Degree(homingYawDegrees(k)), Ogre::Vector3::UNIT_Y);
        ShotHoming* shot = gameWorld().createShot<ShotHoming>(position + q * Ogre::Vector3(0, 0, kHomingOffset), q);
        shot->setLinearVelocity(q * Ogre::Vector3(0, 0, kHomingSpeed));
        shot->targetName = targetNames[k];
    }
    homingStock = rest;
}

// Runs alive or dead, after fireWeapons. Salvos share the cooldown with the charge shots.
void SVMyCharacter::updateFeatherSalvo(Ogre::Real)
{
    if (!(thunderTime > 0 && fireCooldown <= 0))
        return;
    const Ogre::Vector3 position = getPosition();
    const Ogre::Quaternion facing = getOrientation();
    for (const FeatherShot& feather : kFeatherShots) {
        Ogre::Quaternion q = facing * Ogre::Quaternion(Ogre::Degree(feather.yawDegrees), Ogre::Vector3::UNIT_Y);
        // Turned over about its own forward: the same direction, the blade the other way up.
        if (feather.flipped)
            q = q * Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Z);
        ShotFeather* shot = gameWorld().createShot<ShotFeather>(position + q * Ogre::Vector3(0, 0, kFeatherOffset), q);
        shot->setLinearVelocity(q * Ogre::Vector3::UNIT_Z * kFeatherSpeed);
    }
    fireCooldown = kFeatherCooldown;
}

}
