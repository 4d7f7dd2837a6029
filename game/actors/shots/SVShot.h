#pragma once

#include "scene_objects/ApplicationObject.h"

namespace Ogre {
class ParticleSystem;
class SceneNode;
}

namespace Solvane {

struct ShotSpec;

// Base of every projectile, type "shot": enemies lose hit points only to objects of this type.
// A shot has a body and one collision geometry but no mesh: a trail on its own node, a launch
// effect left where it started and an impact effect left where it first touched something.
class SVShot : public SceneObjects::ApplicationObject {
public:
    explicit SVShot(const Ogre::String& name);
    ~SVShot() override;

    void setUp(const Ogre::String& name) override;
    // A spent shot stops and touches nothing more; any shot goes once its lifetime is below 0.
    void update(Ogre::Real step) override;

    Ogre::Real lifetime = 0;
    // Hit points an enemy loses per contact step.
    Ogre::Real damage = 0;
    bool hit = false;
    bool firstUpdate = true;
    Ogre::ParticleSystem* fireEffect = nullptr;
    Ogre::ParticleSystem* hitEffect = nullptr;

protected:
    // The common set-up: lifetime and damage, the trail on a node named after the shot, the
    // body, mass, contact values, dynamics on and one collision geometry.
    void buildShot(const ShotSpec& spec, Ogre::ParticleSystem*& trail);
    // The launch effect, made in the first update where the shot then is; it stays there.
    void leaveLaunchEffect(const char* templateName);
    // The impact effect where the shot is now.
    void leaveImpactEffect(const char* templateName);
    // Ends the shot a second from now, frozen from this step's update on.
    void spend();
    void destroyTrail(Ogre::ParticleSystem*& trail);

private:
    // The unnamed nodes that hold the launch and impact effects in place.
    Ogre::SceneNode* fireNode = nullptr;
    Ogre::SceneNode* hitNode = nullptr;
};

}
