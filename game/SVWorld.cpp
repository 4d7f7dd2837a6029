#include "game/SVWorld.h"

#include <OgreStringConverter.h>

namespace Solvane {

namespace {
// Shot names run from "shot0" to "shot999" and then start again.
constexpr int kShotNames = 1000;
}

SVWorld* SVWorld::gameWorld = nullptr;

SVWorld::SVWorld(Ogre::SceneManager* sceneManager, SceneObjects::WorldType worldType)
    : World(sceneManager, worldType),
      shotCounter(0),
      enemyCounter(0),
      itemCounter(0),
      player(nullptr),
      playerObject(nullptr) {
    gameWorld = this;
}

SVWorld::~SVWorld() {
    gameWorld = nullptr;
    enemies.clear();
    shots.clear();
}

SVWorld* SVWorld::getSingletonPtr() {
    return gameWorld;
}

void SVWorld::removeObject(const Ogre::String& name) {
    // The name may be an index's own key, which erasing frees.
    const Ogre::String removed = name;
    enemies.erase(removed);
    shots.erase(removed);
    World::removeObject(removed);
}

Ogre::String SVWorld::takeEnemyName() {
    return "enemy" + Ogre::StringConverter::toString(enemyCounter++);
}

Ogre::String SVWorld::currentShotName() const {
    return "shot" + Ogre::StringConverter::toString(shotCounter);
}

void SVWorld::advanceShotCounter() {
    ++shotCounter;
    if (shotCounter >= kShotNames)
        shotCounter = 0;
}

Ogre::String SVWorld::takeItemName() {
    return "item" + Ogre::StringConverter::toString(itemCounter++);
}

void SVWorld::replaceName(const Ogre::String& name) {
    destroyObject(name);
}

// The indexes never keep a deleted object: whatever the world deletes leaves them here.
void SVWorld::objectDeleting(const Ogre::String& name, SceneObjects::ApplicationObject* object) {
    enemies.erase(name);
    shots.erase(name);
    if (object == playerObject) {
        player = nullptr;
        playerObject = nullptr;
    }
}

}
