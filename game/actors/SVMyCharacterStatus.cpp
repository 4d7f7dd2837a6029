/*
 * Handles how the player takes damage and shows its state. notifyCollided turns an accepted
 * contact into lost hp and a period of invincibility, and on death starts the death effect and
 * timer. The update methods run each step from SVMyCharacter::update. updateBarrier counts the
 * invincibility down and fades the barrier, updateEnergyStock caps energy and animates the stock
 * effects, and updateStatusDisplay writes the hp colour, the stock lamps and the homing count to
 * overlay elements. addEnergy handles a pickup and adds a ring, and fadePickupRings fades the
 * rings out.
 */
#include "game/actors/SVMyCharacter.h"

#include "game/SVGameData.h"
#include "game/actors/EffectParts.h"
#include "game/rules/DamageRules.h"
#include "sound/SoundManager.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreMaterial.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgrePass.h>
#include <OgreStringConverter.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>

// The player's damage and status: contacts, death, the barrier, the energy stock, the HUD
// status, pickups and their rings and tones.
namespace Solvane {

namespace {
const char* const kStatusHp = "action/status/hp";
const char* const kStatusEnergy = "action/status/energy";
const char* const kStatusHomingStock = "action/status/homingStock";
// The stock effects tumble about this direction, a unit vector as a rotation axis must be.
const Ogre::Vector3 kStockTilt = Ogre::Vector3(0, 1, 1).normalisedCopy();

Ogre::Pass* firstPass(const Ogre::MaterialPtr& material)
{
    return material->getTechnique(0)->getPass(0);
}

Ogre::OverlayElement* element(const Ogre::String& name)
{
    return Ogre::OverlayManager::getSingleton().getOverlayElement(name);
}
}

// At most one accepted contact per step: the first sets the invincibility that the others
// then find.
void SVMyCharacter::notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo&)
{
    // Every contact during invincibility, including later contacts in the same step, is ignored.
    if (invincibleTime > 0)
        return;
    const SVCharacter* enemy = dynamic_cast<const SVCharacter*>(other);
    // Objects that are not characters are judged with age 0.
    const ContactOutcome outcome = contactOutcome(other->getTypeName(), enemy ? enemy->age : 0);
    if (!outcome.accepted)
        return;
    hp -= outcome.damage;
    invincibleTime = kHitInvincibility;
    // On death the mesh is hidden and collisions stop; from the next step update takes its dying
    // branch.
    if (hp <= 0) {
        setFirstEmitterEnabled(deadEffect, true);
        deathTimer = kDeathSeconds;
        setFirstEmitterEnabled(scopeEffect, false);
        setCollisionEnabled(false);
        entity->setVisible(false);
    }
    setBarrierColour(barrierColour(hp));
    // Shown again by this step's update while the invincibility lasts.
    barrierEntity->setVisible(false);
}

void SVMyCharacter::setBarrierColour(const Ogre::ColourValue& colour)
{
    firstPass(barrierEntity->getSubEntity(0)->getMaterial())->setAmbient(colour);
}

void SVMyCharacter::addEnergy(Ogre::Real amount)
{
    // pickupEnergy is given the remaining invincibility as well as the amount.
    energy += pickupEnergy(amount, invincibleTime);
    homingStock += 1;
    // Each pickup holds the homing volley back for half a second.
    homingCooldown = 0.5f;
    pickupRings->createBillboard(Ogre::Vector3::ZERO, Ogre::ColourValue(0.3f, 0.5f, 0.9f, 0.5f));
    SVGameData* record = SVGameData::getSingleton();
    record->energyChain += 1;
    // Records when the chain was last extended, in play time.
    record->energyChainTime = record->playTime;
    const int tone = pickupTone(getLinearVelocity().length());
    SoundManager& sound = SoundManager::getSingleton();
    sound.PlaySoundSimple(sound.FindSound(pickupToneSound(tone), SOUND_TYPE_2D), nullptr);
}

// The barrier fades out over the last second: an alpha factor above 1 is full opacity.
void SVMyCharacter::updateBarrier(Ogre::Real step)
{
    // The remaining time becomes the alpha factor: at 0.4 s left the texture shows at 40 percent.
    invincibleTime -= step;
    if (invincibleTime > 0) {
        firstPass(barrierEntity->getSubEntity(0)->getMaterial())
            ->getTextureUnitState(0)
            ->setAlphaOperation(Ogre::LBX_MODULATE, Ogre::LBS_TEXTURE, Ogre::LBS_MANUAL, invincibleTime,
                                invincibleTime, 0);
        barrierEntity->setVisible(true);
    } else {
        // Clamped to 0, so the checks for positive or non-positive invincibility elsewhere see
        // exactly 0.
        invincibleTime = 0;
        barrierEntity->setVisible(false);
    }
}

void SVMyCharacter::updateEnergyStock(Ogre::Real step)
{
    // Capped before the stock effects and the HUD read the value.
    if (energy > kEnergyCap)
        energy = kEnergyCap;
    for (int k = 0; k < kStocks; ++k) {
        if (!stockNodes[k])
            continue;
        if (Ogre::ParticleEmitter* emitter = firstEmitter(stockEffects[k])) {
            const StockEffectLook look = stockEffectLook(k, energy);
            emitter->setEnabled(look.enabled);
            if (look.enabled) {
                emitter->setEmissionRate(look.emissionRate);
                emitter->setColourRangeStart(look.start);
                emitter->setColourRangeEnd(look.end);
            }
        }
        // Tilt on the left and yaw on the right make a slow tumble plus a spin; at a step of 1/60
        // s these are 0.005 and about 0.0083 radians.
        stockNodes[k]->setOrientation(Ogre::Quaternion(Ogre::Radian(0.3f * step), kStockTilt) *
                                      stockNodes[k]->getOrientation() *
                                      Ogre::Quaternion(Ogre::Radian(0.5f * step), Ogre::Vector3::UNIT_Y));
    }
}

void SVMyCharacter::updateStatusDisplay()
{
    const Ogre::ColourValue lamp = statusColour(hp);
    firstPass(element(kStatusHp)->getMaterial())
        ->getTextureUnitState(0)
        ->setColourOperationEx(Ogre::LBX_MODULATE_X2, Ogre::LBS_TEXTURE, Ogre::LBS_MANUAL, lamp, lamp, 0);
    // The first energyStockCount lamps are lit and the rest are hidden.
    const int stocks = energyStockCount(energy);
    for (int i = 0; i < kEnergyStocks; ++i) {
        Ogre::OverlayElement* stock = element(kStatusEnergy + Ogre::StringConverter::toString(i));
        i < stocks ? stock->show() : stock->hide();
    }
    element(kStatusHomingStock)->setCaption("ADD:" + Ogre::StringConverter::toString(homingStock));
}

// Removing a billboard moves the last one into its slot: the index stays where it is then.
void SVMyCharacter::fadePickupRings(Ogre::Real step)
{
    int i = 0;
    while (i < pickupRings->getNumBillboards()) {
        Ogre::Billboard* ring = pickupRings->getBillboard(i);
        Ogre::ColourValue colour = ring->getColour();
        // Alpha drops by 1 per second; a ring starts at 0.5, so it lasts about half a second.
        colour.a -= step;
        if (colour.a <= 0) {
            pickupRings->removeBillboard(i);
            continue;
        }
        ring->setColour(colour);
        ++i;
    }
}

}
