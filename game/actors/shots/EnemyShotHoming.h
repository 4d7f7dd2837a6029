#pragma once

#include "game/actors/shots/SVEnemyShot.h"

namespace Solvane {

// The boss's missile: starts at rest and is pulled towards the player.
class EnemyShotHoming : public SVEnemyShot {
public:
    explicit EnemyShotHoming(const Ogre::String& name);
    ~EnemyShotHoming() override;

    void update(Ogre::Real step) override;
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;

};

}
