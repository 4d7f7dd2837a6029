#pragma once

#include "scene_objects/ApplicationObject.h"
#include "scene_objects/OdeConvert.h"
#include "scene_objects/World.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class SceneManager;
}

namespace SceneObjectsTest {

// What the probes saw, in order: "a<-b" for a contact of a reported to a, "update:a".
struct Journal {
    std::vector<std::string> events;
    std::vector<float> depths;
    std::vector<std::string> destroyed;
};

// A test object: a named node, an optional body with a sphere mass, and sphere proxies of
// the given radii at the node. It records its contacts, updates and destruction.
class ProbeObject : public SceneObjects::ApplicationObject {
public:
    ProbeObject(const std::string& name, Journal* journal, std::vector<float> radii = {1.0f},
                bool withBody = true);
    ~ProbeObject() override;

    void setUp(const Ogre::String& name) override;
    using ApplicationObject::notifyCollided;
    void notifyCollided(ApplicationObject* other, const SceneObjects::ContactInfo& contact) override;
    void update(Ogre::Real stepSeconds) override;

    Ogre::Real restDelayMs() const { return disableDelayMs; }
    Ogre::Real restTimerMs() const { return disableAtMs; }
    Ogre::Real linearRestThreshold() const { return linearSpeedSqThreshold; }
    Ogre::Real angularRestThreshold() const { return angularSpeedSqThreshold; }
    bool dynamicsFlag() const { return dynamicsEnabled; }
    bool reenableFlag() const { return reenableOnContact; }
    dBodyID rawBody() const { return body; }
    Ogre::Vector3 toOgreBodyPosition() const { return SceneObjects::toOgre(dBodyGetPosition(body)); }

    std::function<void(ProbeObject*, ApplicationObject*)> onContact;
    std::function<void(ProbeObject*)> onUpdate;
    int updates = 0;

private:
    Journal* journal;
    std::vector<float> radii;
    bool withBody;
};

// A world that lets the tests register and replace objects as the game world's factories do.
class TestWorld : public SceneObjects::World {
public:
    using World::World;
    using World::destroyObject;
    using World::registerObject;

    ProbeObject* add(const std::string& name, Journal* journal, const Ogre::Vector3& position,
                     std::vector<float> radii = {1.0f}, bool withBody = true);
};

// A fixed millisecond reading for the rest timer.
struct FakeClock {
    static unsigned long now;
    static unsigned long read() { return now; }
};

Ogre::SceneManager* headlessSceneManager();

}
