#include "game/actors/enemies/EnemyBaller.h"

// Interface stand-in: a named node and nothing else, until the kind is built.
namespace Solvane {

EnemyBaller::EnemyBaller(const Ogre::String& name, int level) : SVEnemy(name, level)
{
    EnemyBaller::setUp(name);
}

EnemyBaller::~EnemyBaller() = default;

void EnemyBaller::setUp(const Ogre::String&)
{
    makePlaceholderNode();
}

void EnemyBaller::update(Ogre::Real step)
{
    SVEnemy::update(step);
}

void EnemyBaller::notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact)
{
    SVEnemy::notifyCollided(other, contact);
}

}
