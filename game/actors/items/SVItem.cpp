#include "game/actors/items/SVItem.h"

#include "scene_objects/World.h"

#include <OgreSceneManager.h>

namespace Solvane {

SVItem::SVItem(const Ogre::String& name) : ApplicationObject(name)
{
    typeName = "item";
}

SVItem::~SVItem() = default;

void SVItem::update(Ogre::Real)
{
}

void SVItem::makePlaceholderNode()
{
    Ogre::SceneManager* sm = SceneObjects::World::getSingleton().getSceneManager();
    sceneNode = sm->getRootSceneNode()->createChildSceneNode(name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
}

}
