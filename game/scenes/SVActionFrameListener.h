#pragma once

#include "game/SVWorld.h"
#include "game/rules/FormationRules.h"
#include "game/scenes/SVFrameListener.h"

#include <OgreQuaternion.h>

namespace Ogre {
class ParticleSystem;
class CompositorInstance;
}

namespace Solvane {

class HDRListener;

// The bloom of high quality, put on the viewport by every stage.
constexpr const char* kBloomCompositor = "HDR";

// What every stage has in common: the opening orbit, the player, the HUD, the world step
// once per frame and the end of play on death or Escape, always towards the result scene.
class SVActionFrameListener : public SVFrameListener {
public:
    static constexpr int kOnceFlags = 1000;
    static constexpr int kAppearLines = 4;

    SVActionFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera);
    ~SVActionFrameListener() override;

    bool frameStarted(const Ogre::FrameEvent& event) override;
    bool frameEnded(const Ogre::FrameEvent& event) override;
    void createScene(Ogre::SceneManager* sceneManager) override;

    // A row of `count` enemies of class T from start towards end, stopping one step short of
    // end. Points outside the central square or next to an enemy get none.
    template <class T>
    void spawnLine(const Ogre::Vector3& start, const Ogre::Vector3& end, const Ogre::Quaternion& orientation,
                   int count, int level)
    {
        for (const Ogre::Vector3& point : rules::linePoints(start, end, count))
            spawnAt<T>(point, orientation, level);
    }

    // `count` enemies of class T on a circle about +Y around the centre, the first at +Z, in
    // whole-degree steps. Points outside the central square or next to an enemy get none.
    template <class T>
    void spawnRing(const Ogre::Vector3& centre, Ogre::Real radius, const Ogre::Quaternion& orientation, int count,
                   int level)
    {
        for (const Ogre::Vector3& point : rules::ringPoints(centre, radius, count))
            spawnAt<T>(point, orientation, level);
    }

    // The point lies in the central square and no enemy of the world's index stands closer
    // than the spacing, counting those placed earlier by the same formation.
    bool acceptsFormationPoint(const Ogre::Vector3& point) const;

    // Names the result scene for this stage as the successor (null when it cannot be made),
    // and logs why the play ends.
    void nameResultScene(const char* why);

    Ogre::Real elapsedTime = 0;
    int stageIndex = 0;
    Ogre::Real introTime;
    bool playerCreated = false;
    bool onceFlags[kOnceFlags] = {};
    int musicSound = 0;
    Ogre::Real fieldSize = 0;
    int level = 0;
    Ogre::ParticleSystem* appearLines[kAppearLines] = {};
    Ogre::ParticleSystem* skyParticles = nullptr;
    HDRListener* hdrListener = nullptr;

private:
    template <class T>
    void spawnAt(const Ogre::Vector3& point, const Ogre::Quaternion& orientation, int level)
    {
        if (acceptsFormationPoint(point))
            SVWorld::getSingletonPtr()->createEnemy<T>(point, orientation, level);
    }

    void startBloom();
    void updateHud();
};

// Entry for tests and demos: when SOLVANE_ACTION_STAGE holds a stage index 0..4, the program
// starts straight in that stage, skipping the title and the stage select.
SVFrameListener* createActionTestEntry(Ogre::RenderWindow* window, Ogre::Camera* camera);

// A test program's own first scene, made in place of the entry above while it is set.
using FirstSceneFactory = SVFrameListener* (*)(Ogre::RenderWindow* window, Ogre::Camera* camera);
void setActionTestEntry(FirstSceneFactory factory);

}
