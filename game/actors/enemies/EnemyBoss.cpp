#include "game/actors/enemies/EnemyBoss.h"

// Interface stand-in: a named node and nothing else, until the kind is built.
namespace Solvane {

EnemyBoss::EnemyBoss(const Ogre::String& name, int level) : SVEnemy(name, level)
{
    EnemyBoss::setUp(name);
}

EnemyBoss::~EnemyBoss() = default;

void EnemyBoss::setUp(const Ogre::String&)
{
    makePlaceholderNode();
}

void EnemyBoss::update(Ogre::Real step)
{
    SVEnemy::update(step);
}

void EnemyBoss::notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact)
{
    SVEnemy::notifyCollided(other, contact);
}

}
