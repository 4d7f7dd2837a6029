#include "game/actors/shots/ShotHoming.h"

// Interface stand-in: a named node and nothing else, until the shot is built.
namespace Solvane {

ShotHoming::ShotHoming(const Ogre::String& name) : SVShot(name)
{
    makePlaceholderNode();
}

ShotHoming::~ShotHoming() = default;

void ShotHoming::update(Ogre::Real step)
{
    SVShot::update(step);
}

void ShotHoming::notifyCollided(SceneObjects::ApplicationObject*, const SceneObjects::ContactInfo&)
{
}

}
