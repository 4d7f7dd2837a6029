#pragma once

#include "game/actors/shots/SVEnemyShot.h"

namespace Solvane {

// A slowly damped enemy shot that ignores its contacts. Nothing fires it yet.
class EnemyShotTail : public SVEnemyShot {
public:
    explicit EnemyShotTail(const Ogre::String& name);
    ~EnemyShotTail() override;

    void update(Ogre::Real step) override;
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;

};

}
