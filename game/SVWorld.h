#pragma once

#include "scene_objects/ApplicationObject.h"
#include "scene_objects/World.h"

#include <OgreQuaternion.h>
#include <OgreString.h>
#include <OgreVector.h>

#include <map>
#include <memory>
#include <utility>

namespace Solvane {

class ItemEnergy;
class SVEnemy;
class SVMyCharacter;
class SVShootingStar;
class SVShot;

// The game's world: the physics world plus the indexes the game searches (the player, the
// living enemies, the shots) and the counters that name new actors. Every actor of a scene
// comes from one of its factories, which name it, replace a live object of that name, place
// it and register it. The world's object map owns the actors; the indexes only point.
class SVWorld : public SceneObjects::World {
public:
    SVWorld(Ogre::SceneManager* sceneManager, SceneObjects::WorldType worldType);
    ~SVWorld() override;

    // The current game world, null when there is none.
    static SVWorld* getSingletonPtr();

    // Takes the name out of the enemy and shot indexes at once; the object itself goes at the
    // end of the running simulation step.
    void removeObject(const Ogre::String& name) override;

    // The player, "MyCharacter", built with no argument. Replaces nothing.
    template <class T = SVMyCharacter>
    T* createMyCharacter(const Ogre::Vector3& position, const Ogre::Quaternion& orientation) {
        std::unique_ptr<T> made(new T());
        made->setPosition(position);
        made->setOrientation(orientation);
        registerObject(made->getName(), made.get());
        player = made.get();
        playerObject = made.get();
        return made.release();
    }

    // "enemy" + counter, built with (name, level); the counter moves on before the build.
    template <class T>
    T* createEnemy(const Ogre::Vector3& position, const Ogre::Quaternion& orientation, int level) {
        const Ogre::String name = takeEnemyName();
        return spawn<T>(name, &enemies, position, orientation, level);
    }

    // "shot" + counter (0 to 999, then 0 again), built with (name); the counter moves on only
    // once the shot is registered.
    template <class T>
    T* createShot(const Ogre::Vector3& position, const Ogre::Quaternion& orientation) {
        const Ogre::String name = currentShotName();
        T* shot = spawn<T>(name, &shots, position, orientation);
        advanceShotCounter();
        return shot;
    }

    // A shooting star takes a shot name and enters the shot index.
    template <class T = SVShootingStar>
    T* createShootingStar(const Ogre::Vector3& position, const Ogre::Quaternion& orientation) {
        return createShot<T>(position, orientation);
    }

    // "item" + counter, built with (name); items enter no index.
    template <class T = ItemEnergy>
    T* createItem(const Ogre::Vector3& position, const Ogre::Quaternion& orientation) {
        const Ogre::String name = takeItemName();
        return spawn<T>(name, static_cast<std::map<Ogre::String, T*>*>(nullptr), position, orientation);
    }

    int shotCounter;
    int enemyCounter;
    int itemCounter;
    SVMyCharacter* player;
    std::map<Ogre::String, SVEnemy*> enemies;
    std::map<Ogre::String, SVShot*> shots;

protected:
    // The naming rules of the factories.
    Ogre::String takeEnemyName();
    Ogre::String currentShotName() const;
    void advanceShotCounter();
    Ogre::String takeItemName();

    // Switches off and deletes a registered object that bears the name, at once.
    void replaceName(const Ogre::String& name);

    // The common part of the factories: replace, build with (name, args...), place, register,
    // and index under the name when an index is given. A failing constructor registers nothing.
    template <class T, class Indexed, class... Args>
    T* spawn(const Ogre::String& name, std::map<Ogre::String, Indexed*>* index,
             const Ogre::Vector3& position, const Ogre::Quaternion& orientation, Args&&... args) {
        replaceName(name);
        std::unique_ptr<T> made(new T(name, std::forward<Args>(args)...));
        made->setPosition(position);
        made->setOrientation(orientation);
        registerObject(name, made.get());
        if (index)
            (*index)[name] = made.get();
        return made.release();
    }

    void objectDeleting(const Ogre::String& name, SceneObjects::ApplicationObject* object) override;

private:
    // The player as a scene object, so that its deletion can be recognised.
    SceneObjects::ApplicationObject* playerObject;

    static SVWorld* gameWorld;
};

}
