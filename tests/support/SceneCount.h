#pragma once

#include <cstddef>
#include <string>

namespace Ogre {
class SceneManager;
}

namespace TestSupport {

// Every scene node the scene manager holds, those left without a parent included: a node
// that only lost its parent still takes memory until the scene is cleared.
std::size_t sceneNodeCount(Ogre::SceneManager* sceneManager);

// Movable objects of one kind ("ParticleSystem", "BillboardSet", "Entity").
std::size_t movableCount(Ogre::SceneManager* sceneManager, const std::string& typeName);

}
