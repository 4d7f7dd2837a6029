#include "game/actors/shots/ShotFeather.h"

// Interface stand-in: a named node and nothing else, until the shot is built.
namespace Solvane {

ShotFeather::ShotFeather(const Ogre::String& name) : SVShot(name)
{
    makePlaceholderNode();
}

ShotFeather::~ShotFeather() = default;

void ShotFeather::update(Ogre::Real step)
{
    SVShot::update(step);
}

void ShotFeather::notifyCollided(SceneObjects::ApplicationObject*, const SceneObjects::ContactInfo&)
{
}

}
