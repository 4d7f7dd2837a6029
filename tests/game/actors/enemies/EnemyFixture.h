#pragma once

#include "game/actors/enemies/SVEnemy.h"
#include "game/actors/shots/SVShot.h"
#include "scene_objects/ApplicationObject.h"
#include "tests/game/actors/ActionFixture.h"
#include "tests/game/actors/PlayedSounds.h"

#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreSceneNode.h>

#include <ode/ode.h>

#include <cmath>

namespace EnemyTests {

// A shot of our own: a node and a sphere, no body, so that it stays where a test puts it.
class TestShot : public Solvane::SVShot {
public:
    explicit TestShot(const Ogre::String& name) : SVShot(name) { TestShot::setUp(name); }
    void setUp(const Ogre::String& name) override
    {
        sceneNode = SceneObjects::World::getSingleton().getSceneManager()->getRootSceneNode()->createChildSceneNode(
            name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
        collisionProxies.push_back(dCreateSphere(nullptr, 1));
        updateCollisionProxies();
    }
    void update(Ogre::Real) override {}
};

// Anything else an enemy may touch: only its type name matters.
class Touching : public SceneObjects::ApplicationObject {
public:
    Touching(const Ogre::String& name, const Ogre::String& type) : ApplicationObject(name) { typeName = type; }
    void setUp(const Ogre::String&) override {}
};

// A system made from a template carries the template's look, down to its emitters' colours,
// in which the kinds' templates differ.
inline bool madeFrom(Ogre::ParticleSystem* system, const Ogre::String& templateName)
{
    Ogre::ParticleSystem* t = Ogre::ParticleSystemManager::getSingleton().getTemplate(templateName);
    if (!system || !t || system->getMaterialName() != t->getMaterialName() ||
        system->getDefaultWidth() != t->getDefaultWidth() || system->getDefaultHeight() != t->getDefaultHeight() ||
        system->getParticleQuota() != t->getParticleQuota() || system->getNumEmitters() != t->getNumEmitters())
        return false;
    for (unsigned short i = 0; i < t->getNumEmitters(); ++i) {
        const Ogre::ParticleEmitter* mine = system->getEmitter(i);
        const Ogre::ParticleEmitter* theirs = t->getEmitter(i);
        if (mine->getType() != theirs->getType() || mine->getColourRangeStart() != theirs->getColourRangeStart() ||
            mine->getColourRangeEnd() != theirs->getColourRangeEnd() ||
            mine->getEmissionRate() != theirs->getEmissionRate())
            return false;
    }
    return true;
}

// The game world of a stage with no player unless a test makes one. The rest clock stands
// still, so that no body goes to sleep while a test looks at it, unless the test lets it run.
class EnemyFixture : public ActionTests::ActionFixture {
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        SceneObjects::ApplicationObject::setRestClock(&stillClock);
    }
    void TearDown() override
    {
        ActionFixture::TearDown();
        SceneObjects::ApplicationObject::setRestClock(nullptr);
    }

    template <class T>
    T* spawn(int level, const Ogre::Vector3& position = Ogre::Vector3::ZERO,
             const Ogre::Quaternion& orientation = Ogre::Quaternion::IDENTITY)
    {
        return world->createEnemy<T>(position, orientation, level);
    }
    void step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            restClockMs += 10;
            world->simulationStep(0.01f);
        }
    }
    // From now on the rest clock moves on by 10 ms with every step, as it does in a play.
    static void letTheRestClockRun()
    {
        restClockMs = 0;
        SceneObjects::ApplicationObject::setRestClock(&runningClock);
    }
    // Steps until the reveal; returns the number of steps it took.
    int stepToReveal(Solvane::SVEnemy* enemy, int limit = 2000)
    {
        int n = 0;
        while (enemy->spawning && n < limit) {
            step();
            ++n;
        }
        return n;
    }
    // The first step in which a countdown from `from` by 0.01 falls below zero.
    static int stepsBelowZero(float from)
    {
        int n = 0;
        while (!(from < 0)) {
            from -= 0.01f;
            ++n;
        }
        return n;
    }
    // The first step in which a count up from 0 by 0.01 passes `limit`.
    static int stepsPast(float limit)
    {
        float t = 0;
        int n = 0;
        while (!(t > limit)) {
            t += 0.01f;
            ++n;
        }
        return n;
    }
    // The value that one step of 0.01 brings exactly to `target`.
    static float oneStepBefore(float target)
    {
        float x = target - 0.01f;
        while (x + 0.01f < target)
            x = std::nextafter(x, target);
        while (x + 0.01f > target)
            x = std::nextafter(x, -target);
        return x;
    }
    TestShot* shot(Ogre::Real damage, const Ogre::Vector3& position)
    {
        TestShot* made = world->createShot<TestShot>(position, Ogre::Quaternion::IDENTITY);
        made->damage = damage;
        return made;
    }
    static Ogre::Vector3 force(SceneObjects::ApplicationObject* object)
    {
        const dReal* f = dBodyGetForce(object->getBody());
        return Ogre::Vector3(Ogre::Real(f[0]), Ogre::Real(f[1]), Ogre::Real(f[2]));
    }
    static void clearForces(SceneObjects::ApplicationObject* object)
    {
        dBodySetForce(object->getBody(), 0, 0, 0);
        dBodySetTorque(object->getBody(), 0, 0, 0);
    }
    static void expectVector(const Ogre::Vector3& expected, const Ogre::Vector3& actual, float tolerance = 1e-3f)
    {
        EXPECT_NEAR(expected.x, actual.x, tolerance);
        EXPECT_NEAR(expected.y, actual.y, tolerance);
        EXPECT_NEAR(expected.z, actual.z, tolerance);
    }
    static const SceneObjects::ContactInfo& noContact()
    {
        static const SceneObjects::ContactInfo info{};
        return info;
    }

private:
    static unsigned long stillClock() { return 0; }
    static unsigned long runningClock() { return restClockMs; }
    static inline unsigned long restClockMs = 0;
};

}
