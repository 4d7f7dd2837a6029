#pragma once

#include "game/actors/items/SVItem.h"

namespace Solvane {

// The energy pickup that dying enemies and shooting stars drop.
class ItemEnergy : public SVItem {
public:
    explicit ItemEnergy(const Ogre::String& name);
    ~ItemEnergy() override;

    void setUp(const Ogre::String& name) override;
    void update(Ogre::Real step) override;
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;
};

}
