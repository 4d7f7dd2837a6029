#include "game/actors/enemies/EnemySpear.h"

// Interface stand-in: a named node and nothing else, until the kind is built.
namespace Solvane {

EnemySpear::EnemySpear(const Ogre::String& name, int level) : SVEnemy(name, level)
{
    EnemySpear::setUp(name);
}

EnemySpear::~EnemySpear() = default;

void EnemySpear::setUp(const Ogre::String&)
{
    makePlaceholderNode();
}

void EnemySpear::update(Ogre::Real step)
{
    SVEnemy::update(step);
}

void EnemySpear::notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact)
{
    SVEnemy::notifyCollided(other, contact);
}

}
