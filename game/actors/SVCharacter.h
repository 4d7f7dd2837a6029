#pragma once

#include "scene_objects/ApplicationObject.h"

#include <OgreAnimationState.h>

#include <map>

namespace Solvane {

// Base of every animated actor: named skeletal animations with a cross-fade towards one
// current animation, and the state the player and the enemies share.
class SVCharacter : public SceneObjects::ApplicationObject {
public:
    explicit SVCharacter(const Ogre::String& name);
    ~SVCharacter() override;

    void setUp(const Ogre::String& name) override;
    // The cross-fade of one fixed step; derived updates call it explicitly.
    void update(Ogre::Real step) override;
    virtual void addEnergy(Ogre::Real amount);

    // A state that becomes current again restarts its fade-in from weight 0.
    void setAnimation(Ogre::AnimationState* state);
    // The entity's animation of that name. A mesh without it (a damaged file loads without
    // its skeleton) throws naming the mesh file and its resource group.
    Ogre::AnimationState* requireAnimation(const Ogre::String& name);
    // The same check for any entity, naming who needs the animation.
    static Ogre::AnimationState* requireAnimation(Ogre::Entity* entity, const Ogre::String& animation,
                                                  const Ogre::String& neededBy);

    // Borrowed from the entity.
    std::map<Ogre::String, Ogre::AnimationState*> animations;
    Ogre::AnimationState* currentAnimation = nullptr;
    Ogre::Real hp = 0;
    Ogre::Real energy = 0;
    bool spawning = true;
    bool dead = false;
    Ogre::Real deathTimer = 0;
    Ogre::Real age = 0;
};

}
