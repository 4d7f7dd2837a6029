#pragma once

#include "game/actors/SVCharacter.h"

#include <OgreQuaternion.h>

#include <cstdint>
#include <vector>

namespace Ogre {
class BillboardSet;
class Camera;
class ParticleSystem;
}

namespace Solvane {
struct LockOnCandidate;
}

namespace Solvane {

// The player: a running character held near height 0 by a spring, steered by the four
// direction inputs (or the on-screen stick) and followed by the chase camera.
class SVMyCharacter : public SVCharacter {
public:
    static constexpr int kIndicators = 10;
    static constexpr int kStocks = 3;

    SVMyCharacter();
    ~SVMyCharacter() override;

    void setUp(const Ogre::String& name) override;
    void update(Ogre::Real step) override;
    // Enemies and enemy shots cost hit points unless the player is invincible.
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;
    // An energy pickup: energy, homing stock, the chain and a rising tone.
    void addEnergy(Ogre::Real amount) override;

    // The camera rides on "BehindCam" from now on, looking along its +Z.
    void attachCamera(Ogre::Camera* camera);
    void fireWeapons();

    Ogre::SceneNode* cameraNode = nullptr;
    Ogre::Real cameraSwing = 0;
    Ogre::SceneNode* scopeNode = nullptr;
    Ogre::SceneNode* stockNodes[kStocks] = {};
    Ogre::SceneNode* speedNode = nullptr;
    Ogre::SceneNode* indicatorNodes[kIndicators] = {};
    Ogre::Entity* barrierEntity = nullptr;
    Ogre::ParticleSystem* scopeEffect = nullptr;
    Ogre::ParticleSystem* chargeEffect = nullptr;
    Ogre::ParticleSystem* deadEffect = nullptr;
    Ogre::ParticleSystem* stockEffects[kStocks] = {};
    Ogre::ParticleSystem* powderEffect = nullptr;
    Ogre::ParticleSystem* speedLineEffect = nullptr;
    Ogre::BillboardSet* pickupRings = nullptr;
    Ogre::BillboardSet* indicatorSets[kIndicators] = {};
    Ogre::Real fireCooldown = 0;
    Ogre::Real charge = 0;
    Ogre::Real invincibleTime = 0;
    Ogre::Real thunderTime = 0;
    Ogre::Real homingCooldown = 0;
    int homingStock = 0;
    bool chargeSoundPlayed = false;
    Ogre::Quaternion lastUpright = Ogre::Quaternion::IDENTITY;
    int chargeSound = 0;
    int ionSound = 0;
    int thunderSound = 0;
    int thunderMode = 0;
    std::uint32_t stickTouchId = 0;

private:
    struct Gains {
        Ogre::Real x = 1;
        Ogre::Real y = 1;
    };
    Gains readOnScreenStick();
    void updateChaseCamera(Ogre::Real step);
    void keepUpright();
    void updateSpeedLines();
    void updateEnemyIndicators();
    void chooseAnimation();

    // Weapons: charge input, the shots and the thunder feather salvos.
    void updateCharge(Ogre::Real step);
    void fireSingle(const Ogre::Quaternion& aim, const Ogre::Vector3& facing, const Ogre::Vector3& targetVelocity);
    void fireSpread();
    void fireIon(const Ogre::Quaternion& aim, const Ogre::Vector3& facing);
    void startThunder();
    void fireHomingVolley(const std::vector<LockOnCandidate>& candidates);
    void updateFeatherSalvo(Ogre::Real step);
    // Damage and status: barrier, energy stock, HUD status, pickup rings.
    void updateBarrier(Ogre::Real step);
    void updateEnergyStock(Ogre::Real step);
    void updateStatusDisplay();
    void fadePickupRings(Ogre::Real step);
    void setBarrierColour(const Ogre::ColourValue& colour);

    // The unnamed children of the player's node that carry the charge, death and powder
    // effects; destroyed with them.
    Ogre::SceneNode* chargeNode = nullptr;
    Ogre::SceneNode* deadNode = nullptr;
    Ogre::SceneNode* powderNode = nullptr;
};

}
