#include "tests/support/SceneCount.h"

#include <OgreSceneManager.h>

namespace TestSupport {

namespace {
// The engine keeps its list of nodes to itself; a derived class may name the member.
struct NodeList : Ogre::SceneManager {
    static std::size_t of(Ogre::SceneManager* sceneManager) { return (sceneManager->*(&NodeList::mSceneNodes)).size(); }
};
}

std::size_t sceneNodeCount(Ogre::SceneManager* sceneManager)
{
    return NodeList::of(sceneManager);
}

std::size_t movableCount(Ogre::SceneManager* sceneManager, const std::string& typeName)
{
    return sceneManager->getMovableObjects(typeName).size();
}

}
