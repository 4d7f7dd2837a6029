#pragma once

#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

// Small helpers for the particle effects and their carrier nodes that the actors own.
namespace Solvane {

// Emitter 0, or null when the template has none: the engine only asserts the index.
inline Ogre::ParticleEmitter* firstEmitter(Ogre::ParticleSystem* system)
{
    return system && system->getNumEmitters() > 0 ? system->getEmitter(0) : nullptr;
}

inline void setFirstEmitterEnabled(Ogre::ParticleSystem* system, bool enabled)
{
    if (Ogre::ParticleEmitter* emitter = firstEmitter(system))
        emitter->setEnabled(enabled);
}

// Destroys what the pointer holds and forgets it. Nodes go by pointer: unnamed ones have an
// empty name, and destroying by that name throws.
inline void destroyEffect(Ogre::SceneManager* sceneManager, Ogre::ParticleSystem*& system)
{
    if (system)
        sceneManager->destroyParticleSystem(system);
    system = nullptr;
}

inline void destroyNode(Ogre::SceneManager* sceneManager, Ogre::SceneNode*& node)
{
    if (node)
        sceneManager->destroySceneNode(node);
    node = nullptr;
}

}
