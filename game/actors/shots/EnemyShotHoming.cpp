#include "game/actors/shots/EnemyShotHoming.h"

// Interface stand-in: a named node and nothing else, until the shot is built.
namespace Solvane {

EnemyShotHoming::EnemyShotHoming(const Ogre::String& name) : SVEnemyShot(name)
{
    makePlaceholderNode();
}

EnemyShotHoming::~EnemyShotHoming() = default;

void EnemyShotHoming::update(Ogre::Real step)
{
    SVShot::update(step);
}

void EnemyShotHoming::notifyCollided(SceneObjects::ApplicationObject*, const SceneObjects::ContactInfo&)
{
}

}
