#pragma once

#include "scene_objects/Joint.h"

#include <OgreQuaternion.h>
#include <OgreSingleton.h>
#include <OgreString.h>
#include <OgreVector.h>
#include <ode/ode.h>

#include <list>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Ogre {
class IntersectionSceneQuery;
class SceneManager;
}

namespace SceneObjects {

class ApplicationObject;
class Ball;
class Box;
class CollideCamera;
class FinitePlane;
class OgreHead;

// 0 asks the intersection query for no world fragments, 1 for plane-bounded regions.
using WorldType = int;

// The registry and clock of the scene objects: owns every object under its unique name,
// holds the ODE world and the contact joints, and advances in fixed steps.
class World : public Ogre::Singleton<World> {
public:
    using ObjectMap = std::map<Ogre::String, ApplicationObject*>;

    World(Ogre::SceneManager* sceneManager, WorldType worldType);
    virtual ~World();

    static World& getSingleton();
    static World* getSingletonPtr();

    Ogre::SceneManager* getSceneManager();
    dWorldID getPhysicsWorld();
    dJointGroupID getContactJointGroup();
    void setGravity(const Ogre::Vector3& gravity);
    const Ogre::Vector3& getGravity();
    void setSimulationStepSize(Ogre::Real step);
    Ogre::Real getSimulationStepSize();
    const ObjectMap& getObjects();
    const std::map<Ogre::String, Joint*>& getJoints();

    // One call runs at most this much simulated time. A longer frame (the machine suspended,
    // the process stopped in a debugger) would otherwise hold the game for as long again; the
    // time beyond the bound is dropped, not carried, or the next frame would stall instead.
    static constexpr Ogre::Real kMaxSecondsPerCall = 1;
    void simulationStep(Ogre::Real elapsedSeconds);
    // The steps one call may run: kMaxSecondsPerCall at the current step size, at least one.
    long long maxStepsPerCall() const;
    void collideObjects();
    void stepDynamics(Ogre::Real step);
    void updateObjects(Ogre::Real step);
    void notifyDynamicsState(ApplicationObject* object, bool active);
    // Queues the object now registered under the name; the end of the current (or next)
    // simulation step deletes it if it is still the one registered there.
    virtual void removeObject(const Ogre::String& name);
    void clear();

    FinitePlane* createPlane(const Ogre::String& name, Ogre::Real width, Ogre::Real height,
                             const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    Ball* createBall(const Ogre::String& name, Ogre::Real radius, const Ogre::Vector3& position,
                     const Ogre::Quaternion& orientation);
    Box* createBox(const Ogre::String& name, Ogre::Real x, Ogre::Real y, Ogre::Real z,
                   const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    OgreHead* createOgreHead(const Ogre::String& name, const Ogre::Vector3& position,
                             const Ogre::Quaternion& orientation);
    CollideCamera* createCamera(const Ogre::String& name, const Ogre::Vector3& position,
                                const Ogre::Quaternion& orientation);
    Joint* createJoint(const Ogre::String& name, JointType type, ApplicationObject* first,
                       ApplicationObject* second);

    bool isInDynamicsSet(ApplicationObject* object) const;
    bool isRemovalPending(ApplicationObject* object) const;

    // The simulation time not yet stepped, shared by every world of the process.
    static Ogre::Real getLeftoverTime();
    static void setLeftoverTime(Ogre::Real seconds);

    // Deletions of registered objects, counted so that a pass (or a contact test) can tell
    // whether the objects it holds survived a callback.
    std::size_t erasureMark() const { return erasures.size(); }
    bool erasedSince(std::size_t mark, const ApplicationObject* object) const;

    // Called by every object's destructor: it leaves the dynamics set and the removal queue.
    void notifyObjectDestroyed(ApplicationObject* object);

    World(const World&) = delete;
    World& operator=(const World&) = delete;

protected:
    // Places and registers an object built by a factory.
    void registerObject(const Ogre::String& name, ApplicationObject* object);
    // Switches off, deletes and unregisters the object under the name at once, if any.
    void destroyObject(const Ogre::String& name);
    // Runs right before the world deletes a registered object.
    virtual void objectDeleting(const Ogre::String& name, ApplicationObject* object);

private:
    struct Erasure {
        const ApplicationObject* object;
        Ogre::String name;
    };
    // The box around all proxies of an object: min x, max x, min y, max y, min z, max z.
    struct Bounds {
        dReal v[6];
        bool empty;
    };
    // One object of the collision pass, in name order, with its box.
    struct Candidate {
        ApplicationObject* object;
        const Ogre::String* name;
        Bounds bounds;
    };

    template <class T>
    T* adopt(T* object, const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    void deleteEntry(ObjectMap::iterator entry);
    const Erasure* findErasure(std::size_t mark, const ApplicationObject* object) const;
    void rebuildCandidates();
    void refreshBounds(std::size_t from);
    std::size_t candidateIndex(ObjectMap::iterator entry) const;
    static void boundsOf(const std::vector<dGeomID>& proxies, Bounds& bounds);
    static bool mayTouch(const Bounds& a, const Bounds& b);

    Ogre::SceneManager* sceneManager;
    ObjectMap objects;
    std::map<Ogre::String, Joint*> joints;
    std::set<ApplicationObject*> dynamicsObjects;
    dWorldID physicsWorld;
    dJointGroupID contactJointGroup;
    Ogre::Vector3 gravity;
    Ogre::IntersectionSceneQuery* intersectionQuery;
    Ogre::Real simulationStepSize;
    WorldType worldType;
    std::list<std::pair<Ogre::String, ApplicationObject*>> pendingRemovals;
    std::vector<Erasure> erasures;
    std::vector<ApplicationObject*> dynamicsScratch;
    std::vector<Candidate> candidates;
    // Moves on with every registration and deletion, so that a pass notices either.
    std::size_t registryVersion;

    static Ogre::Real leftoverTime;
};

}
