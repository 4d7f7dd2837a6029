#include "game/actors/enemies/EnemyCuber.h"

// Interface stand-in: a named node and nothing else, until the kind is built.
namespace Solvane {

EnemyCuber::EnemyCuber(const Ogre::String& name, int level) : SVEnemy(name, level)
{
    EnemyCuber::setUp(name);
}

EnemyCuber::~EnemyCuber() = default;

void EnemyCuber::setUp(const Ogre::String&)
{
    makePlaceholderNode();
}

void EnemyCuber::update(Ogre::Real step)
{
    SVEnemy::update(step);
}

void EnemyCuber::notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact)
{
    SVEnemy::notifyCollided(other, contact);
}

}
