/*
 * Items get the type name "item", free their base effect when destroyed, and count their lifetime
 * down until the world removes them.
 */
#include "game/actors/items/SVItem.h"

#include "game/actors/EffectParts.h"
#include "scene_objects/World.h"

namespace Solvane {

SVItem::SVItem(const Ogre::String& name) : ApplicationObject(name)
{
    typeName = "item";
}

SVItem::~SVItem()
{
    destroyEffect(SceneObjects::World::getSingleton().getSceneManager(), baseEffect);
}

void SVItem::update(Ogre::Real step)
{
    lifetime -= step;
    if (lifetime < 0)
        SceneObjects::World::getSingleton().removeObject(name);
}

}
