#include "game/actors/items/SVShootingStar.h"

// Interface stand-in: a named node and nothing else, until the star is built.
namespace Solvane {

SVShootingStar::SVShootingStar(const Ogre::String& name) : SVShot(name)
{
    SVShootingStar::setUp(name);
}

SVShootingStar::~SVShootingStar() = default;

void SVShootingStar::setUp(const Ogre::String&)
{
    makePlaceholderNode();
}

void SVShootingStar::update(Ogre::Real step)
{
    SVShot::update(step);
}

void SVShootingStar::notifyCollided(SceneObjects::ApplicationObject*, const SceneObjects::ContactInfo&)
{
}

}
