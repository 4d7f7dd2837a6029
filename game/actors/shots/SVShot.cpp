#include "game/actors/shots/SVShot.h"

#include "scene_objects/World.h"

#include <OgreSceneManager.h>

namespace Solvane {

SVShot::SVShot(const Ogre::String& name) : ApplicationObject(name)
{
    typeName = "shot";
}

SVShot::~SVShot() = default;

void SVShot::setUp(const Ogre::String&)
{
}

void SVShot::update(Ogre::Real)
{
}

void SVShot::makePlaceholderNode()
{
    Ogre::SceneManager* sm = SceneObjects::World::getSingleton().getSceneManager();
    sceneNode = sm->getRootSceneNode()->createChildSceneNode(name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
}

}
