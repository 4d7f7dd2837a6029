/*
 * Enemy shots get their own type name and free their trail.
 */
#include "game/actors/shots/SVEnemyShot.h"

namespace Solvane {

SVEnemyShot::SVEnemyShot(const Ogre::String& name) : SVShot(name)
{
    typeName = "enemy_shot";
}

SVEnemyShot::~SVEnemyShot()
{
    destroyTrail(trailEffect);
}

}
