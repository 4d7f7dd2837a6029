#include "scene_objects/World.h"

#include "scene_objects/ApplicationObject.h"
#include "scene_objects/Ball.h"
#include "scene_objects/BallJoint.h"
#include "scene_objects/Box.h"
#include "scene_objects/CollideCamera.h"
#include "scene_objects/FinitePlane.h"
#include "scene_objects/Hinge2Joint.h"
#include "scene_objects/HingeJoint.h"
#include "scene_objects/LayerLog.h"
#include "scene_objects/OdeConvert.h"
#include "scene_objects/OgreHead.h"
#include "scene_objects/SliderJoint.h"
#include "scene_objects/UniversalJoint.h"

#include <OgreSceneManager.h>
#include <OgreSceneQuery.h>

#include <algorithm>
#include <cmath>
#include <memory>

template <>
SceneObjects::World* Ogre::Singleton<SceneObjects::World>::msSingleton = nullptr;

namespace SceneObjects {

Ogre::Real World::leftoverTime = 0;

namespace {

// The contact feel the game was tuned with (ODE's single-precision default).
constexpr dReal kContactCfm = 1e-5;

void initialiseOde() {
    static const bool initialised = dInitODE2(0) != 0;
    (void)initialised;
}

}

// ODE refreshes a geometry's box whenever the geometry changed, so it is always current.
void World::boundsOf(const std::vector<dGeomID>& proxies, Bounds& bounds) {
    bounds.empty = proxies.empty();
    if (bounds.empty)
        return;
    dGeomGetAABB(proxies.front(), bounds.v);
    for (std::size_t i = 1; i < proxies.size(); ++i) {
        dReal more[6];
        dGeomGetAABB(proxies[i], more);
        for (int axis = 0; axis < 6; axis += 2) {
            bounds.v[axis] = std::min(bounds.v[axis], more[axis]);
            bounds.v[axis + 1] = std::max(bounds.v[axis + 1], more[axis + 1]);
        }
    }
}

// Touching boxes count as overlapping; a box that does not compare (NaN) does too.
bool World::mayTouch(const Bounds& a, const Bounds& b) {
    if (a.empty || b.empty)
        return false;
    return !(a.v[1] < b.v[0] || b.v[1] < a.v[0] || a.v[3] < b.v[2] || b.v[3] < a.v[2] ||
             a.v[5] < b.v[4] || b.v[5] < a.v[4]);
}

World::World(Ogre::SceneManager* manager, WorldType type)
    : sceneManager(manager),
      physicsWorld(nullptr),
      contactJointGroup(nullptr),
      gravity(Ogre::Vector3::ZERO),
      intersectionQuery(nullptr),
      simulationStepSize(0.01f),
      worldType(type),
      registryVersion(0) {
    initialiseOde();
    physicsWorld = dWorldCreate();
    dWorldSetCFM(physicsWorld, kContactCfm);
    contactJointGroup = dJointGroupCreate(0);
    if (sceneManager) {
        intersectionQuery = sceneManager->createIntersectionQuery(0xFFFFFFFF);
        Ogre::SceneQuery::WorldFragmentType fragments = Ogre::SceneQuery::WFT_NONE;
        bool chosen = true;
        if (worldType == 1)
            fragments = Ogre::SceneQuery::WFT_PLANE_BOUNDED_REGION;
        else if (worldType != 0)
            chosen = false;
        if (chosen) {
            const auto* supported = intersectionQuery->getSupportedWorldFragmentTypes();
            if (supported->count(fragments))
                intersectionQuery->setWorldFragmentType(fragments);
            else
                logLayerMessage("World: the scene manager offers no world fragments of type " +
                                std::to_string(int(fragments)) + "; the query keeps its default");
        }
    }
}

World::~World() {
    clear();
    if (intersectionQuery && sceneManager)
        sceneManager->destroyQuery(intersectionQuery);
    intersectionQuery = nullptr;
    dJointGroupDestroy(contactJointGroup);
    dWorldDestroy(physicsWorld);
    pendingRemovals.clear();
    erasures.clear();
}

World& World::getSingleton() {
    return *msSingleton;
}

World* World::getSingletonPtr() {
    return msSingleton;
}

Ogre::SceneManager* World::getSceneManager() {
    return sceneManager;
}

dWorldID World::getPhysicsWorld() {
    return physicsWorld;
}

dJointGroupID World::getContactJointGroup() {
    return contactJointGroup;
}

void World::setGravity(const Ogre::Vector3& value) {
    // Every body would take the NaN or infinity in, and ODE aborts on it in a later step.
    if (!isFinite(value)) {
        logLayerMessage("World::setGravity refused a non-finite gravity");
        return;
    }
    gravity = value;
    dWorldSetGravity(physicsWorld, value.x, value.y, value.z);
}

const Ogre::Vector3& World::getGravity() {
    return gravity;
}

void World::setSimulationStepSize(Ogre::Real step) {
    if (!std::isfinite(step) || !(step > 0)) {
        logLayerMessage("World::setSimulationStepSize refused " + std::to_string(step) +
                        ": the step must be a positive number of seconds");
        return;
    }
    simulationStepSize = step;
}

Ogre::Real World::getSimulationStepSize() {
    return simulationStepSize;
}

const World::ObjectMap& World::getObjects() {
    return objects;
}

const std::map<Ogre::String, Joint*>& World::getJoints() {
    return joints;
}

long long World::maxStepsPerCall() const {
    const double steps = std::round(double(kMaxSecondsPerCall) / double(simulationStepSize));
    return steps < 1 ? 1 : steps > 1e9 ? 1000000000LL : static_cast<long long>(steps);
}

// One call per rendered frame: the elapsed time plus the carried remainder is cut into fixed
// steps of collision pass, ODE step and update pass; queued removals happen after the steps.
void World::simulationStep(Ogre::Real elapsedSeconds) {
    if (!std::isfinite(elapsedSeconds) || elapsedSeconds < 0)
        elapsedSeconds = 0;
    erasures.clear();
    const Ogre::Real t = leftoverTime + elapsedSeconds;
    // Compared before the cast: a huge frame's step count does not fit an integer.
    const Ogre::Real whole = t / simulationStepSize;
    const long long bound = maxStepsPerCall();
    const bool beyondBound = !(whole < Ogre::Real(bound + 1));
    const long long n = beyondBound ? bound : static_cast<long long>(whole);
    for (long long i = 0; i < n; ++i) {
        collideObjects();
        stepDynamics(simulationStepSize);
        updateObjects(simulationStepSize);
    }
    leftoverTime = beyondBound ? 0 : t - Ogre::Real(n) * simulationStepSize;

    while (!pendingRemovals.empty()) {
        const std::pair<Ogre::String, ApplicationObject*> request = pendingRemovals.front();
        pendingRemovals.pop_front();
        ObjectMap::iterator entry = objects.find(request.first);
        // A newer object that took the name meanwhile is not the one that asked to go.
        if (entry == objects.end() || entry->second != request.second)
            continue;
        deleteEntry(entry);
    }
}

// Every unordered pair of collision-enabled objects once, in name order. A pair whose
// proxies' bounding boxes are apart cannot touch, so its test is skipped: the cost of the
// pass then stays near that of ODE's own pairwise tests. The boxes are taken once per pass
// into a flat list and taken again after any test whose handlers ran, since a handler may
// move objects. Handlers may also add objects and replace them under their names: the list is
// then rebuilt from the map, and the pass goes on by name after the pair it was testing.
void World::collideObjects() {
    rebuildCandidates();
    std::size_t i = 0;
    while (i < candidates.size()) {
        ApplicationObject* first = candidates[i].object;
        if (!first->isCollisionEnabled()) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool firstGone = false;
        while (j < candidates.size()) {
            Candidate& other = candidates[j];
            if (!mayTouch(candidates[i].bounds, other.bounds) || !other.object->isCollisionEnabled()) {
                ++j;
                continue;
            }
            ApplicationObject* second = other.object;
            const Ogre::String* firstName = candidates[i].name;
            const Ogre::String* secondName = other.name;
            const std::size_t mark = erasures.size();
            const std::size_t version = registryVersion;
            const bool handled = first->testCollide(second);
            if (registryVersion != version) {
                // Names of the two, from the map or, for a deleted one, from its record.
                const Erasure* firstErased = findErasure(mark, first);
                const Erasure* secondErased = findErasure(mark, second);
                const Ogre::String firstKey = firstErased ? firstErased->name : *firstName;
                const Ogre::String secondKey = secondErased ? secondErased->name : *secondName;
                rebuildCandidates();
                if (firstErased) {
                    i = candidateIndex(objects.upper_bound(firstKey));
                    firstGone = true;
                    break;
                }
                i = candidateIndex(objects.find(firstKey));
                j = secondErased ? candidateIndex(objects.upper_bound(secondKey))
                                 : candidateIndex(objects.find(secondKey)) + 1;
                continue;
            }
            if (handled)
                refreshBounds(i);
            ++j;
        }
        if (!firstGone)
            ++i;
    }
}

void World::stepDynamics(Ogre::Real step) {
    if (step == 0)
        return;
    if (!std::isfinite(step) || step < 0) {
        logLayerMessage("World::stepDynamics refused the step " + std::to_string(step));
        return;
    }
    dWorldStep(physicsWorld, step);
    // A copy, since an object may leave the set (or be deleted) while its pose is copied.
    dynamicsScratch.assign(dynamicsObjects.begin(), dynamicsObjects.end());
    for (ApplicationObject* object : dynamicsScratch)
        if (dynamicsObjects.count(object) && object->isDynamicsEnabled())
            object->updateFromBody();
    dJointGroupEmpty(contactJointGroup);
}

void World::updateObjects(Ogre::Real step) {
    ObjectMap::iterator entry = objects.begin();
    while (entry != objects.end()) {
        ApplicationObject* object = entry->second;
        const std::size_t mark = erasures.size();
        object->update(step);
        if (erasures.size() != mark) {
            if (const Erasure* gone = findErasure(mark, object)) {
                entry = objects.upper_bound(gone->name);
                continue;
            }
        }
        ++entry;
    }
}

void World::notifyDynamicsState(ApplicationObject* object, bool active) {
    if (active)
        dynamicsObjects.insert(object);
    else
        dynamicsObjects.erase(object);
}

void World::removeObject(const Ogre::String& name) {
    ObjectMap::iterator entry = objects.find(name);
    if (entry != objects.end())
        pendingRemovals.emplace_back(name, entry->second);
}

void World::clear() {
    pendingRemovals.clear();
    // Destructors that look into the registry find it empty rather than half freed.
    ObjectMap doomed;
    doomed.swap(objects);
    ++registryVersion;
    for (auto& entry : doomed) {
        objectDeleting(entry.first, entry.second);
        erasures.push_back({entry.second, entry.first});
        delete entry.second;
    }
    std::map<Ogre::String, Joint*> doomedJoints;
    doomedJoints.swap(joints);
    for (auto& entry : doomedJoints)
        delete entry.second;
    dynamicsObjects.clear();
}

template <class T>
T* World::adopt(T* raw, const Ogre::Vector3& position, const Ogre::Quaternion& orientation) {
    std::unique_ptr<T> object(raw);
    object->setPosition(position);
    object->setOrientation(orientation);
    registerObject(object->getName(), object.get());
    return object.release();
}

FinitePlane* World::createPlane(const Ogre::String& name, Ogre::Real width, Ogre::Real height,
                                const Ogre::Vector3& position, const Ogre::Quaternion& orientation) {
    return adopt(new FinitePlane(name, width, height), position, orientation);
}

Ball* World::createBall(const Ogre::String& name, Ogre::Real radius, const Ogre::Vector3& position,
                        const Ogre::Quaternion& orientation) {
    return adopt(new Ball(name, radius), position, orientation);
}

Box* World::createBox(const Ogre::String& name, Ogre::Real x, Ogre::Real y, Ogre::Real z,
                      const Ogre::Vector3& position, const Ogre::Quaternion& orientation) {
    return adopt(new Box(name, x, y, z), position, orientation);
}

OgreHead* World::createOgreHead(const Ogre::String& name, const Ogre::Vector3& position,
                                const Ogre::Quaternion& orientation) {
    return adopt(new OgreHead(name), position, orientation);
}

CollideCamera* World::createCamera(const Ogre::String& name, const Ogre::Vector3& position,
                                   const Ogre::Quaternion& orientation) {
    return adopt(new CollideCamera(name), position, orientation);
}

Joint* World::createJoint(const Ogre::String& name, JointType type, ApplicationObject* first,
                          ApplicationObject* second) {
    Joint* joint = nullptr;
    switch (type) {
    case kBallJoint: joint = new BallJoint(type, first, second); break;
    case kSliderJoint: joint = new SliderJoint(type, first, second); break;
    case kHingeJoint: joint = new HingeJoint(type, first, second); break;
    case kUniversalJoint: joint = new UniversalJoint(type, first, second); break;
    case kHinge2Joint: joint = new Hinge2Joint(type, first, second); break;
    default: return nullptr;
    }
    // A joint left behind under a reused name would go on binding its bodies unseen.
    auto existing = joints.find(name);
    if (existing != joints.end()) {
        delete existing->second;
        existing->second = joint;
    } else {
        joints[name] = joint;
    }
    return joint;
}

bool World::isInDynamicsSet(ApplicationObject* object) const {
    return dynamicsObjects.count(object) != 0;
}

bool World::isRemovalPending(ApplicationObject* object) const {
    for (const auto& request : pendingRemovals)
        if (request.second == object)
            return true;
    return false;
}

Ogre::Real World::getLeftoverTime() {
    return leftoverTime;
}

void World::setLeftoverTime(Ogre::Real seconds) {
    leftoverTime = (std::isfinite(seconds) && seconds > 0) ? seconds : 0;
}

bool World::erasedSince(std::size_t mark, const ApplicationObject* object) const {
    return findErasure(mark, object) != nullptr;
}

void World::notifyObjectDestroyed(ApplicationObject* object) {
    dynamicsObjects.erase(object);
    pendingRemovals.remove_if(
        [object](const std::pair<Ogre::String, ApplicationObject*>& request) { return request.second == object; });
}

void World::registerObject(const Ogre::String& name, ApplicationObject* object) {
    objects[name] = object;
    ++registryVersion;
    object->watchSceneParts();
}

void World::destroyObject(const Ogre::String& name) {
    ObjectMap::iterator entry = objects.find(name);
    if (entry != objects.end())
        deleteEntry(entry);
}

void World::objectDeleting(const Ogre::String&, ApplicationObject*) {}

void World::deleteEntry(ObjectMap::iterator entry) {
    ApplicationObject* object = entry->second;
    const Ogre::String name = entry->first;
    objectDeleting(name, object);
    object->setDynamicsEnabled(false, false);
    object->setCollisionEnabled(false);
    // The entry goes before the object, so a destructor never finds itself registered.
    objects.erase(entry);
    ++registryVersion;
    erasures.push_back({object, name});
    delete object;
}

void World::rebuildCandidates() {
    candidates.clear();
    for (ObjectMap::iterator entry = objects.begin(); entry != objects.end(); ++entry) {
        Candidate candidate;
        candidate.object = entry->second;
        candidate.name = &entry->first;
        boundsOf(entry->second->getCollisionProxies(), candidate.bounds);
        candidates.push_back(candidate);
    }
}

void World::refreshBounds(std::size_t from) {
    for (std::size_t k = from; k < candidates.size(); ++k)
        boundsOf(candidates[k].object->getCollisionProxies(), candidates[k].bounds);
}

std::size_t World::candidateIndex(ObjectMap::iterator entry) const {
    return std::size_t(std::distance(objects.begin(), ObjectMap::const_iterator(entry)));
}

const World::Erasure* World::findErasure(std::size_t mark, const ApplicationObject* object) const {
    // The earliest record after the mark: a later one may be a newer object at the same address.
    for (std::size_t i = mark; i < erasures.size(); ++i)
        if (erasures[i].object == object)
            return &erasures[i];
    return nullptr;
}

}
