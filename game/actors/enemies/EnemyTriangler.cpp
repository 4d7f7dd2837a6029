#include "game/actors/enemies/EnemyTriangler.h"

// Interface stand-in: a named node and nothing else, until the kind is built.
namespace Solvane {

EnemyTriangler::EnemyTriangler(const Ogre::String& name, int level) : SVEnemy(name, level)
{
    EnemyTriangler::setUp(name);
}

EnemyTriangler::~EnemyTriangler() = default;

void EnemyTriangler::setUp(const Ogre::String&)
{
    makePlaceholderNode();
}

void EnemyTriangler::update(Ogre::Real step)
{
    SVEnemy::update(step);
}

void EnemyTriangler::notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact)
{
    SVEnemy::notifyCollided(other, contact);
}

}
