#include "game/actors/shots/EnemyShotTail.h"

// Interface stand-in: a named node and nothing else, until the shot is built.
namespace Solvane {

EnemyShotTail::EnemyShotTail(const Ogre::String& name) : SVEnemyShot(name)
{
    makePlaceholderNode();
}

EnemyShotTail::~EnemyShotTail() = default;

void EnemyShotTail::update(Ogre::Real step)
{
    SVShot::update(step);
}

void EnemyShotTail::notifyCollided(SceneObjects::ApplicationObject*, const SceneObjects::ContactInfo&)
{
}

}
