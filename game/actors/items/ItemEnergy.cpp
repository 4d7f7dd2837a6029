#include "game/actors/items/ItemEnergy.h"

// Interface stand-in: a named node and nothing else, until the item is built.
namespace Solvane {

ItemEnergy::ItemEnergy(const Ogre::String& name) : SVItem(name)
{
    ItemEnergy::setUp(name);
}

ItemEnergy::~ItemEnergy() = default;

void ItemEnergy::setUp(const Ogre::String&)
{
    makePlaceholderNode();
}

void ItemEnergy::update(Ogre::Real)
{
}

void ItemEnergy::notifyCollided(SceneObjects::ApplicationObject*, const SceneObjects::ContactInfo&)
{
}

}
