#include "game/actors/enemies/EnemySnake.h"

// Interface stand-in: a named node and nothing else, until the kind is built.
namespace Solvane {

EnemySnake::EnemySnake(const Ogre::String& name, int level) : SVEnemy(name, level)
{
    EnemySnake::setUp(name);
}

EnemySnake::~EnemySnake() = default;

void EnemySnake::setUp(const Ogre::String&)
{
    makePlaceholderNode();
}

void EnemySnake::update(Ogre::Real step)
{
    SVEnemy::update(step);
}

void EnemySnake::notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact)
{
    SVEnemy::notifyCollided(other, contact);
}

}
