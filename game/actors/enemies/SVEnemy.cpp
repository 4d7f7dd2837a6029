#include "game/actors/enemies/SVEnemy.h"

#include "scene_objects/World.h"

#include <OgreSceneManager.h>

namespace Solvane {

SVEnemy::SVEnemy(const Ogre::String& name, int level) : SVCharacter(name)
{
    typeName = "enemy";
    this->level = level > kMaxLevel ? kMaxLevel : level;
}

SVEnemy::~SVEnemy() = default;

void SVEnemy::notifyCollided(SceneObjects::ApplicationObject*, const SceneObjects::ContactInfo&)
{
}

void SVEnemy::update(Ogre::Real step)
{
    SVCharacter::update(step);
    age += step;
}

void SVEnemy::makePlaceholderNode()
{
    Ogre::SceneManager* sm = SceneObjects::World::getSingleton().getSceneManager();
    sceneNode = sm->getRootSceneNode()->createChildSceneNode(name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
}

}
