#include "game/actors/shots/ShotIon.h"

// Interface stand-in: a named node and nothing else, until the shot is built.
namespace Solvane {

ShotIon::ShotIon(const Ogre::String& name) : SVShot(name)
{
    makePlaceholderNode();
}

ShotIon::~ShotIon() = default;

void ShotIon::update(Ogre::Real step)
{
    SVShot::update(step);
}

void ShotIon::notifyCollided(SceneObjects::ApplicationObject*, const SceneObjects::ContactInfo&)
{
}

}
