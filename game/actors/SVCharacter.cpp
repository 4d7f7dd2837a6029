/*
 * Gives each animated actor a set of named skeletal animation states and blends towards one
 * current state. setAnimation picks the state and restarts its weight at 0. update, run once per
 * fixed step, advances the current state, raises its weight through fadeInWeight, and lowers every
 * other enabled state through fadeOutWeight until it is switched off and rewound. requireAnimation
 * looks up an entity's animation and throws, naming the mesh file, its group and the requester,
 * when the animation is missing.
 */
#include "game/actors/SVCharacter.h"

#include "game/rules/ActionRules.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreMesh.h>

namespace Solvane {

SVCharacter::SVCharacter(const Ogre::String& name) : ApplicationObject(name)
{
    typeName = "character";
}

SVCharacter::~SVCharacter()
{
    // Only the borrowed pointers are dropped; the states themselves stay with the entity.
    animations.clear();
}

void SVCharacter::setUp(const Ogre::String&)
{
}

void SVCharacter::addEnergy(Ogre::Real amount)
{
    energy += amount;
}

void SVCharacter::setAnimation(Ogre::AnimationState* state)
{
    // Picking the current state again returns here, so a caller that sets the animation every step
    // does not keep restarting its fade-in.
    if (state == currentAnimation)
        return;
    currentAnimation = state;
    state->setEnabled(true);
    // Weight 0 lets update fade the new state in, while the previous current state keeps its
    // weight and is faded out by the loop in update.
    state->setWeight(0);
}

Ogre::AnimationState* SVCharacter::requireAnimation(const Ogre::String& animation)
{
    return requireAnimation(entity, animation, name);
}

Ogre::AnimationState* SVCharacter::requireAnimation(Ogre::Entity* entity, const Ogre::String& animation,
                                                    const Ogre::String& neededBy)
{
    if (entity && entity->hasAnimationState(animation))
        return entity->getAnimationState(animation);
    // With no entity the pointer is empty, so the messages fall back to "(no entity)" and "-".
    const Ogre::MeshPtr& mesh = entity ? entity->getMesh() : Ogre::MeshPtr();
    const Ogre::String meshName = mesh ? mesh->getName() : Ogre::String("(no entity)");
    const Ogre::String group = mesh ? mesh->getGroup() : Ogre::String("-");
    // The animations are the skeleton's: where the mesh asks for one, that file lacks it.
    if (mesh && !mesh->getSkeletonName().empty())
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                    "Skeleton " + mesh->getSkeletonName() + ", which mesh " + meshName + " of resource group " +
                        group + " asks for, has no animation " + animation + " (is the file damaged?), needed by " +
                        neededBy,
                    "SVCharacter::requireAnimation");
    // The extra reason is added only when an entity exists and lacks a skeleton.
    const Ogre::String why = entity && !entity->hasSkeleton()
                                 ? ": the mesh has no skeleton (is the file damaged?)"
                                 : "";
    // Reached only after the lookup failed, so this throws every time and no path returns a null
    // state.
    OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                "Mesh " + meshName + " of resource group " + group + " has no animation " + animation +
                    why + ", needed by " + neededBy,
                "SVCharacter::requireAnimation");
}

void SVCharacter::update(Ogre::Real step)
{
    if (!currentAnimation)
        return;
    // Animations play at twice real time.
    currentAnimation->addTime(2 * step);
    currentAnimation->setWeight(fadeInWeight(currentAnimation->getWeight(), step));
    for (auto& entry : animations) {
        Ogre::AnimationState* state = entry.second;
        // Only enabled states other than the current one fade out.
        if (state == currentAnimation || !state->getEnabled())
            continue;
        const FadeOut fade = fadeOutWeight(state->getWeight(), step);
        if (fade.stillEnabled) {
            state->setWeight(fade.weight);
        } else {
            // Rewinding before disabling means the state starts from its beginning the next time
            // it is enabled.
            state->setTimePosition(0);
            state->setEnabled(false);
        }
    }
}

}
