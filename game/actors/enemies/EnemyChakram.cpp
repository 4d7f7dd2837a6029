#include "game/actors/enemies/EnemyChakram.h"

// Interface stand-in: a named node and nothing else, until the kind is built.
namespace Solvane {

EnemyChakram::EnemyChakram(const Ogre::String& name, int level) : SVEnemy(name, level)
{
    EnemyChakram::setUp(name);
}

EnemyChakram::~EnemyChakram() = default;

void EnemyChakram::setUp(const Ogre::String&)
{
    makePlaceholderNode();
}

void EnemyChakram::update(Ogre::Real step)
{
    SVEnemy::update(step);
}

void EnemyChakram::notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact)
{
    SVEnemy::notifyCollided(other, contact);
}

}
