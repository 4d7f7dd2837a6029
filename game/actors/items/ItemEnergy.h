#pragma once

#include "game/actors/items/SVItem.h"

namespace Solvane {

// The energy pickup that dying enemies and shooting stars drop: pushed off in a random
// direction, drawn to the player, and picked up within 5 units for energy and a chain bonus.
class ItemEnergy : public SVItem {
public:
    explicit ItemEnergy(const Ogre::String& name);
    ~ItemEnergy() override;

    void setUp(const Ogre::String& name) override;
    void update(Ogre::Real step) override;
    // Never called: items collide with nothing.
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;
};

}
