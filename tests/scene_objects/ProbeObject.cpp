/*
 * Implements the test probe: a named scene node, an optional ODE body whose data points back at
 * the probe, and one sphere proxy per radius. Contacts, updates and destruction are logged to an
 * optional Journal, and optional hooks are called after logging.
 */
#include "tests/scene_objects/ProbeObject.h"

#include "tests/support/HeadlessOgre.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace SceneObjectsTest {

// Starts at 0 and stays there until a test changes it.
unsigned long FakeClock::now = 0;

ProbeObject::ProbeObject(const std::string& objectName, Journal* log, std::vector<float> proxyRadii,
                         bool hasBody)
    : ApplicationObject(objectName), journal(log), radii(std::move(proxyRadii)), withBody(hasBody) {
    // setUp runs from the constructor, after radii and withBody are set, because it reads both.
    setUp(objectName);
}

ProbeObject::~ProbeObject() {
    if (journal)
        journal->destroyed.push_back(name);
}

void ProbeObject::setUp(const Ogre::String& objectName) {
    SceneObjects::World& world = SceneObjects::World::getSingleton();
    sceneNode = world.getSceneManager()->getRootSceneNode()->createChildSceneNode(
        objectName, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    if (withBody) {
        body = dBodyCreate(world.getPhysicsWorld());
        dBodySetData(body, this);
        // The mass sphere takes the first radius, or 1 when there are no radii.
        setMassSphere(1, radii.empty() ? 1.0f : radii.front());
    }
    for (float radius : radii)
        collisionProxies.push_back(dCreateSphere(nullptr, radius));
    // Proxies are created with no space and then updated from the probe's state.
    updateCollisionProxies();
}

void ProbeObject::notifyCollided(ApplicationObject* other, const SceneObjects::ContactInfo& contact) {
    if (journal) {
        // The contact is logged before the hook runs, so an entry exists even when the hook
        // destroys this probe.
        journal->events.push_back(name + "<-" + other->getName());
        journal->depths.push_back(contact.depth);
    }
    if (onContact)
        onContact(this, other);
}

void ProbeObject::update(Ogre::Real) {
    ++updates;
    if (journal)
        journal->events.push_back("update:" + name);
    if (onUpdate)
        onUpdate(this);
}

ProbeObject* TestWorld::add(const std::string& name, Journal* journal, const Ogre::Vector3& position,
                            std::vector<float> radii, bool withBody) {
    auto* probe = new ProbeObject(name, journal, std::move(radii), withBody);
    // The position is set before registration, so the probe is already in place for the world's
    // next pass.
    probe->setPosition(position);
    registerObject(name, probe);
    return probe;
}

Ogre::SceneManager* headlessSceneManager() {
    return TestSupport::HeadlessOgre::get().sceneManager();
}

}
