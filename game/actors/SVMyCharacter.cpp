/*
 * Builds and runs the player actor. The constructor calls setUp, which creates the mesh and
 * barrier, the ODE body with its sphere proxy, the required animations, the sounds, the
 * chase-camera node, the particle effects and the ring and indicator billboards, and then shows
 * the control overlay; the destructor takes these down again. update runs once per fixed step.
 * While hp is positive it steers, charges and fires; otherwise it counts down to death. In both
 * cases it then moves the camera, applies the damping and height forces, keeps the body upright,
 * and refreshes the effects, the HUD and the animation. The direction flags in the shared
 * inputState carry the stick's reading to the later steps.
 */
#include "game/actors/SVMyCharacter.h"

#include "game/input/SVInputState.h"
#include "game/SVWorld.h"
#include "game/input/TouchPoint.h"
#include "game/actors/EffectParts.h"
#include "game/actors/enemies/SVEnemy.h"
#include "game/rules/PlayerRules.h"
#include "game/render/ResourceLoads.h"
#include "scene_objects/World.h"
#include "sound/SoundManager.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMaterial.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>

#include <ode/ode.h>

#include <map>
#include <vector>

namespace Solvane {

namespace {
const char* const kPlayerName = "MyCharacter";
const char* const kControlOverlay = "control";
const char* const kStickPad = "control/arrow";
const char* const kStickKnob = "control/point";

Ogre::SceneManager* sceneManager()
{
    return SceneObjects::World::getSingleton().getSceneManager();
}

void setOverlayVisible(const char* name, bool visible)
{
    // A missing overlay is skipped rather than treated as an error.
    if (Ogre::Overlay* overlay = Ogre::OverlayManager::getSingleton().getByName(name))
        visible ? overlay->show() : overlay->hide();
}

void centreOn(Ogre::OverlayElement* element, const Ogre::Vector2& centre)
{
    // _setPosition places the top-left corner, so half the size is subtracted: a 40 by 40 knob
    // centred on (100, 60) goes to (80, 40).
    element->_setPosition(centre.x - element->getWidth() / 2, centre.y - element->getHeight() / 2);
}

DirectionInput currentDirections()
{
    return {inputState.up, inputState.down, inputState.right, inputState.left};
}
}

SVMyCharacter::SVMyCharacter() : SVCharacter(kPlayerName)
{
    typeName = "mychara";
    // Called from the constructor, this virtual call resolves to this class's setUp.
    setUp(kPlayerName);
}

void SVMyCharacter::setUp(const Ogre::String& name)
{
    Ogre::SceneManager* sm = sceneManager();
    hp = 100;
    energy = 100;
    fireCooldown = 0;
    charge = 0;
    thunderTime = 0;

    // The node carries the player's name; Ogre throws on a second node with the same name.
    entity = createEntityOfMesh(sm, name, "solvane.mesh");
    sceneNode = sm->getRootSceneNode()->createChildSceneNode(name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    sceneNode->attachObject(entity);
    bindEntity();

    barrierEntity = createEntityOfMesh(sm, name + "_barrier", "barrier.mesh");
    // Starting barrier colour; notifyCollided replaces it through setBarrierColour after each hit.
    barrierEntity->getSubEntity(0)->getMaterial()->getTechnique(0)->getPass(0)->setAmbient(
        Ogre::ColourValue(0, 1.6f, 2, 1));
    sceneNode->attachObject(barrierEntity);
    barrierEntity->setVisible(false);

    // The body's user data is this object.
    body = dBodyCreate(SceneObjects::World::getSingleton().getPhysicsWorld());
    dBodySetData(body, this);
    setMassSphere(0.1f, 2.7f);
    setBounceParameters(0.7f, 0.1f);
    setSoftness(0);
    setFriction(Ogre::Math::POS_INFINITY);
    setDynamicsEnabled(true, false);
    // Same 2.7 radius as the mass sphere, so the collision shape and the inertia agree.
    collisionProxies.push_back(dCreateSphere(0, 2.7));
    updateCollisionProxies();

    // requireAnimation throws on a missing state, so none of these map entries is ever null.
    for (const char* animation : {kAnimWalk, kAnimRun, kAnimRunTurnR, kAnimRunTurnL})
        animations[animation] = requireAnimation(animation);
    // The turn animations play once instead of looping.
    animations[kAnimRunTurnR]->setLoop(false);
    animations[kAnimRunTurnL]->setLoop(false);
    setAnimation(animations[kAnimWalk]);

    SoundManager& sound = SoundManager::getSingleton();
    ionSound = sound.Create2DSound("ion.mp3");
    thunderSound = sound.Create2DSound("thunder.mp3");
    chargeSound = sound.Create2DSound("charge.mp3");
    // These tone sounds are created but not kept; addEnergy looks them up by name through
    // FindSound.
    for (int tone = 1; tone <= 7; ++tone)
        sound.Create2DSound(Ogre::StringConverter::toString(tone) + ".mp3");

    // A child of the player's node at (0, 7, -10): above the player and behind its +Z facing, so
    // it turns with the player.
    cameraNode = sceneNode->createChildSceneNode("BehindCam", Ogre::Vector3(0, 7, -10), Ogre::Quaternion::IDENTITY);
    cameraSwing = 0;

    chargeEffect = sm->createParticleSystem("my_charge", "solvane/charge");
    chargeNode = sceneNode->createChildSceneNode(Ogre::Vector3::ZERO);
    chargeNode->attachObject(chargeEffect);
    // The charge glow stays off until updateCharge enables it while the shot input is held.
    setFirstEmitterEnabled(chargeEffect, false);

    scopeEffect = sm->createParticleSystem("my_scope", "solvane/scope");
    // A root child, unlike the charge node, so it does not inherit the player's rotation;
    // fireWeapons places and orients it every step.
    scopeNode = sm->getRootSceneNode()->createChildSceneNode("MyScope", Ogre::Vector3::ZERO);
    scopeNode->attachObject(scopeEffect);

    deadEffect = sm->createParticleSystem("my_dead", "solvane/dead");
    deadNode = sceneNode->createChildSceneNode(Ogre::Vector3::ZERO);
    deadNode->attachObject(deadEffect);
    // The death effect stays off until notifyCollided brings hp to 0 or below.
    setFirstEmitterEnabled(deadEffect, false);

    powderEffect = sm->createParticleSystem("my_powder", "solvane/powder");
    powderNode = sceneNode->createChildSceneNode(Ogre::Vector3::ZERO);
    powderNode->attachObject(powderEffect);

    speedLineEffect = sm->createParticleSystem("my_speedline", "solvane/speedline");
    speedNode = sm->getRootSceneNode()->createChildSceneNode("MySpeed", Ogre::Vector3::ZERO);
    speedNode->attachObject(speedLineEffect);
    // Hidden until updateSpeedLines decides the lines should show.
    speedLineEffect->setVisible(false);

    for (int k = 0; k < kStocks; ++k) {
        stockEffects[k] =
            sm->createParticleSystem("my_enegy_stock" + Ogre::StringConverter::toString(k), "solvane/energy_stock");
        // Yaws of 0, 120 and 240 degrees spread the three stock effects evenly around the player.
        stockNodes[k] = sceneNode->createChildSceneNode(
            Ogre::Vector3::ZERO, Ogre::Quaternion(Ogre::Degree(120.0f * k), Ogre::Vector3::UNIT_Y));
        stockNodes[k]->attachObject(stockEffects[k]);
    }

    // Starts with no billboards: addEnergy adds one ring per pickup and fadePickupRings removes
    // it.
    pickupRings = sm->createBillboardSet("my_energy_get", 0);
    pickupRings->setMaterialName("effect/ring2");
    pickupRings->setDefaultDimensions(20, 20);
    sceneNode->attachObject(pickupRings);

    for (int i = 0; i < kIndicators; ++i) {
        // Root children placed on the player each step, so turning the node swings the billboard,
        // offset 11 along Z, around the player.
        indicatorNodes[i] = sm->getRootSceneNode()->createChildSceneNode(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
        Ogre::BillboardSet* set =
            sm->createBillboardSet("my_enemy_indicator" + Ogre::StringConverter::toString(i), 0);
        indicatorSets[i] = set;
        set->setMaterialName("effect/enemy_indicator");
        set->setDefaultDimensions(1.5f, 3);
        // Perpendicular to the common direction Y, the arrow lies flat in the horizontal plane
        // with Z as its up.
        set->setBillboardType(Ogre::BBT_PERPENDICULAR_COMMON);
        set->setCommonUpVector(Ogre::Vector3::UNIT_Z);
        set->setCommonDirection(Ogre::Vector3::UNIT_Y);
        indicatorNodes[i]->attachObject(set);
        set->createBillboard(Ogre::Vector3(0, 0, 11), Ogre::ColourValue::Red);
    }

    setOverlayVisible(kControlOverlay, true);
}

SVMyCharacter::~SVMyCharacter()
{
    Ogre::SceneManager* sm = sceneManager();
    // The effects go before the nodes that carry them.
    for (Ogre::ParticleSystem** effect : {&chargeEffect, &scopeEffect, &deadEffect, &powderEffect, &speedLineEffect})
        destroyEffect(sm, *effect);
    // Their carriers hang on the player's own node, which would only let go of them.
    for (Ogre::SceneNode** node : {&chargeNode, &deadNode, &powderNode})
        destroyNode(sm, *node);
    if (pickupRings)
        sm->destroyBillboardSet(pickupRings);
    pickupRings = nullptr;
    for (int i = 0; i < kIndicators; ++i) {
        if (indicatorSets[i])
            sm->destroyBillboardSet(indicatorSets[i]);
        indicatorSets[i] = nullptr;
        // Each indicator node is destroyed after its billboard set.
        destroyNode(sm, indicatorNodes[i]);
    }
    if (cameraNode) {
        // The scene camera outlives the player.
        cameraNode->detachAllObjects();
        sm->destroySceneNode(cameraNode);
    }
    cameraNode = nullptr;
    // The scope and speed nodes hang on the root, not on the player's node, so they are destroyed
    // explicitly by pointer.
    destroyNode(sm, scopeNode);
    for (int k = 0; k < kStocks; ++k) {
        destroyNode(sm, stockNodes[k]);
        destroyEffect(sm, stockEffects[k]);
    }
    destroyNode(sm, speedNode);
    if (barrierEntity)
        sm->destroyEntity(barrierEntity);
    barrierEntity = nullptr;
    setOverlayVisible(kControlOverlay, false);
}

// The camera's own pose calls are deprecated in this engine but still work.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void SVMyCharacter::attachCamera(Ogre::Camera* camera)
{
    // The camera's own pose is reset to the node's origin looking along +Z, so its view comes
    // entirely from cameraNode.
    camera->setPosition(Ogre::Vector3::ZERO);
    camera->lookAt(Ogre::Vector3(0, 0, 1));
    // Ogre throws when an object that is already attached is attached again, so it leaves its old
    // node first.
    if (camera->getParentSceneNode())
        camera->getParentSceneNode()->detachObject(camera);
    cameraNode->attachObject(camera);
}
#pragma GCC diagnostic pop

// One fixed step. The order is kept as it is: the stick writes the direction flags that the
// drive, the turn and the animation read later in the same step.
void SVMyCharacter::update(Ogre::Real step)
{
    if (hp > 0) {
        const Gains gains = readOnScreenStick();
        const DirectionInput input = currentDirections();
        const Ogre::Vector3 drive = driveForce(input, gains.y);
        // Drive force applies only while forward or back is held; gains.y scales it from the
        // stick.
        if (input.up || input.down)
            addForce(drive, Ogre::Vector3::ZERO);
        const TurnResult turning = turn(input, gains.x, step);
        setAngularVelocity(turning.angularVelocity);
        // Turning builds up camera swing, which updateChaseCamera settles back each step.
        cameraSwing += turning.swingChange;
        fireCooldown = std::max(Ogre::Real(0), fireCooldown - step);
        updateCharge(step);
        // Clamped after charging and before fireWeapons reads it to choose the shot.
        if (charge > 10)
            charge = 10;
        fireWeapons();
    } else {
        // deathTimer starts at kDeathSeconds in notifyCollided; the body is held still until the
        // timer runs out and the player is marked dead.
        deathTimer -= step;
        setLinearVelocity(Ogre::Vector3::ZERO);
        setAngularVelocity(Ogre::Vector3::ZERO);
        if (deathTimer < 0)
            dead = true;
    }

    // Everything from here on runs whether the player is alive or dying.
    updateChaseCamera(step);
    const Ogre::Vector3 position = getPosition();
    // Both forces act at the body's own position, so they push without turning it.
    addForceWorldSpace(dampingForce(getLinearVelocity()), position);
    addForceWorldSpace(heightSpringForce(position), position);
    // Corrected after the forces, so the orientation set for this step is upright.
    keepUpright();
    updateBarrier(step);
    updateEnergyStock(step);
    updateStatusDisplay();
    fadePickupRings(step);
    // This runs after fireWeapons, which fires a volley only once the cooldown is below 0. A
    // pickup sets the cooldown to 0.5, so the volley leaves about half a second after the last
    // pickup.
    homingCooldown -= step;
    thunderTime = std::max(Ogre::Real(0), thunderTime - step);
    updateFeatherSalvo(step);
    // Set after updateChaseCamera has already read it, so the camera uses the thunder state of the
    // previous step.
    thunderMode = thunderTime > 0 ? 1 : 0;
    updateSpeedLines();
    updateEnemyIndicators();
    chooseAnimation();
    // The base cross-fade runs last, after chooseAnimation has picked this step's state.
    SVCharacter::update(step);
}

SVMyCharacter::Gains SVMyCharacter::readOnScreenStick()
{
    // Default gains of 1 keep keyboard and joystick input at full strength when the stick is not
    // in use.
    Gains gains;
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    Ogre::OverlayElement* pad = overlays.getOverlayElement(kStickPad);
    Ogre::OverlayElement* knob = overlays.getOverlayElement(kStickKnob);
    const PadRect rect{pad->getLeft(), pad->getTop(), pad->getWidth(), pad->getHeight()};
    // The knob returns to the pad's centre each step and is moved under the touch below.
    centreOn(knob, padCentre(rect));

    if (stickTouchId == 0) {
        // Claiming a touch takes effect from the next step; this step returns the default gains.
        stickTouchId = std::uint32_t(findTouchInside(pad));
        return gains;
    }
    const auto touch = touchPoints.find(stickTouchId);
    if (touch == touchPoints.end()) {
        // The held touch has been lifted, so the stick is released.
        stickTouchId = 0;
        return gains;
    }
    const StickReading reading = readStick(rect, Ogre::Vector2(touch->second.x, touch->second.y));
    // The stick only adds flags to what the keyboard and joystick set.
    inputState.right = inputState.right || reading.flags.right;
    inputState.left = inputState.left || reading.flags.left;
    inputState.down = inputState.down || reading.flags.down;
    inputState.up = inputState.up || reading.flags.up;
    centreOn(knob, reading.knobCentre);
    gains.x = reading.gainX;
    gains.y = reading.gainY;
    return gains;
}

void SVMyCharacter::updateChaseCamera(Ogre::Real step)
{
    // The swing is settled before the pose is built from it.
    cameraSwing = settleSwing(cameraSwing, step);
    const CameraPose pose = chaseCameraPose(cameraSwing, thunderMode != 0);
    cameraNode->setPosition(pose.position);
    cameraNode->setOrientation(pose.orientation);
}

void SVMyCharacter::keepUpright()
{
    const UprightResult upright = uprightOrientation(getOrientation(), lastUpright);
    // The corrected pose is always applied, but it is remembered as the reference only when
    // uprightOrientation accepts it.
    setOrientation(upright.orientation);
    if (upright.accepted)
        lastUpright = upright.orientation;
}

void SVMyCharacter::updateSpeedLines()
{
    const SpeedLineState lines = speedLines(getLinearVelocity());
    if (!lines.visible) {
        speedLineEffect->setVisible(false);
        return;
    }
    speedLineEffect->setVisible(true);
    // Without an emitter, only the visibility, the pose and the particle height are updated.
    if (Ogre::ParticleEmitter* emitter = firstEmitter(speedLineEffect)) {
        emitter->setParticleVelocity(lines.particleVelocity);
        emitter->setEmissionRate(lines.emissionRate);
        emitter->setColour(lines.colour);
    }
    speedNode->setOrientation(lines.orientation);
    speedNode->setPosition(getPosition());
    speedLineEffect->setDefaultHeight(lines.defaultHeight);
}

namespace {
// The enemies that are not dying, in name order.
std::vector<SVEnemy*> livingEnemies()
{
    std::vector<SVEnemy*> living;
    if (SVWorld* world = SVWorld::getSingletonPtr())
        for (const auto& indexed : world->enemies)
            if (indexed.second && !indexed.second->dead)
                living.push_back(indexed.second);
    return living;
}
}

void SVMyCharacter::updateEnemyIndicators()
{
    const Ogre::Vector3 position = getPosition();
    const Ogre::Vector3 facing = getOrientation() * Ogre::Vector3::UNIT_Z;
    // indicatorEntries returns names only, so this map leads each name back to its enemy.
    std::map<Ogre::String, SVEnemy*> byName;
    std::vector<IndicatorTarget> targets;
    for (SVEnemy* enemy : livingEnemies()) {
        byName[enemy->getName()] = enemy;
        targets.push_back({enemy->getName(), enemy->getPosition()});
    }
    const std::vector<IndicatorEntry> entries = indicatorEntries(facing, position, targets);
    for (int i = 0; i < kIndicators; ++i) {
        Ogre::BillboardSet* set = indicatorSets[i];
        // Only the first kIndicators entries get arrows; unused arrows are hidden.
        if (i >= int(entries.size())) {
            set->setVisible(false);
            continue;
        }
        const IndicatorState indicator = indicatorFor(position, byName[entries[i].name]->getPosition());
        if (!indicator.visible) {
            set->setVisible(false);
            continue;
        }
        set->setVisible(true);
        // Billboard 0 is the one arrow created in setUp; the alpha comes from indicatorFor.
        set->getBillboard(0)->setColour(Ogre::ColourValue(1, 0.1f, 0.1f, indicator.alpha));
        indicatorNodes[i]->setOrientation(indicator.orientation);
        indicatorNodes[i]->setPosition(position);
    }
}

void SVMyCharacter::chooseAnimation()
{
    // An empty name stands for no current animation.
    const Ogre::String current = currentAnimation ? currentAnimation->getAnimationName() : Ogre::String();
    const AnimationChoice choice = Solvane::chooseAnimation(currentDirections(), current);
    setAnimation(animations[choice.name]);
    // Overrides the start weight of 0 so a run that follows a turn begins mostly blended in. This
    // applies even when setAnimation returned early because the run was already current.
    if (choice.runFromTurn)
        currentAnimation->setWeight(0.8f);
}

}
