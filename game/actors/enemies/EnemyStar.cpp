#include "game/actors/enemies/EnemyStar.h"

// Interface stand-in: a named node and nothing else, until the kind is built.
namespace Solvane {

EnemyStar::EnemyStar(const Ogre::String& name, int level) : SVEnemy(name, level)
{
    EnemyStar::setUp(name);
}

EnemyStar::~EnemyStar() = default;

void EnemyStar::setUp(const Ogre::String&)
{
    makePlaceholderNode();
}

void EnemyStar::update(Ogre::Real step)
{
    SVEnemy::update(step);
}

void EnemyStar::notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact)
{
    SVEnemy::notifyCollided(other, contact);
}

}
