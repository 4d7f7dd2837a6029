#include "game/actors/shots/ShotBlaster.h"

// Interface stand-in: a named node and nothing else, until the shot is built.
namespace Solvane {

ShotBlaster::ShotBlaster(const Ogre::String& name) : SVShot(name)
{
    makePlaceholderNode();
}

ShotBlaster::~ShotBlaster() = default;

void ShotBlaster::update(Ogre::Real step)
{
    SVShot::update(step);
}

void ShotBlaster::notifyCollided(SceneObjects::ApplicationObject*, const SceneObjects::ContactInfo&)
{
}

}
