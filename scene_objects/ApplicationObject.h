#pragma once

#include "scene_objects/ContactInfo.h"
#include "scene_objects/ContactParameters.h"

#include <OgreMath.h>
#include <OgreMatrix3.h>
#include <OgreQuaternion.h>
#include <OgreSceneQuery.h>
#include <OgreString.h>
#include <OgreVector.h>
#include <ode/ode.h>

#include <memory>
#include <vector>

namespace Ogre {
class Entity;
class SceneNode;
}

namespace SceneObjects {

// A named scene object: an Ogre node (and optional entity) bound to an optional ODE body and
// to collision geometries that live in no space and follow the node, not the body.
// Derived classes build their parts in setUp, which their own constructor runs.
class ApplicationObject {
public:
    // Milliseconds for the rest timer; replaceable so that tests can drive it.
    using RestClock = unsigned long (*)();

    explicit ApplicationObject(const Ogre::String& name);
    virtual ~ApplicationObject();

    virtual long getTypeID() const;
    virtual const Ogre::String& getTypeName() const;
    virtual void setUp(const Ogre::String& name) = 0;
    virtual void updateCollisionProxies();
    virtual bool testCollideFragmentPlanes(Ogre::SceneQuery::WorldFragment* fragment);
    virtual void updateQueryFlags();
    virtual void setPosition(Ogre::Real x, Ogre::Real y, Ogre::Real z);
    virtual void setPosition(const Ogre::Vector3& position);
    virtual void setOrientation(const Ogre::Quaternion& orientation);
    virtual const Ogre::Vector3& getPosition();
    virtual const Ogre::Quaternion& getOrientation();
    virtual const Ogre::String& getName() const;
    virtual void updateFromBody();
    virtual bool isCollisionEnabled();
    virtual bool isDynamicsEnabled();
    virtual void setAutoDisableThresholds(Ogre::Real linearSpeedSq, Ogre::Real angularSpeedSq,
                                          Ogre::Real seconds);
    virtual void setCollisionEnabled(bool enabled);
    virtual void setDynamicsEnabled(bool enabled, bool reenableOnContact);
    virtual void setBounceParameters(Ogre::Real restitution, Ogre::Real velocityThreshold);
    virtual Ogre::Real getBounceRestitution();
    virtual Ogre::Real getBounceVelocityThreshold();
    virtual void setSoftness(Ogre::Real softness);
    virtual Ogre::Real getSoftness();
    virtual void setFriction(Ogre::Real friction);
    virtual Ogre::Real getFriction();
    virtual void addForce(Ogre::Real fx, Ogre::Real fy, Ogre::Real fz, Ogre::Real px, Ogre::Real py,
                          Ogre::Real pz);
    virtual void addForce(const Ogre::Vector3& force, const Ogre::Vector3& position);
    virtual void addForceWorldSpace(Ogre::Real fx, Ogre::Real fy, Ogre::Real fz, Ogre::Real px,
                                    Ogre::Real py, Ogre::Real pz);
    virtual void addForceWorldSpace(const Ogre::Vector3& force, const Ogre::Vector3& position);
    virtual void addTorque(Ogre::Real x, Ogre::Real y, Ogre::Real z);
    virtual void addTorque(const Ogre::Vector3& torque);
    virtual void addTorqueWorldSpace(Ogre::Real x, Ogre::Real y, Ogre::Real z);
    virtual void addTorqueWorldSpace(const Ogre::Vector3& torque);
    virtual bool testCollide(Ogre::SceneQuery::WorldFragment* fragment);
    // The world's pair pass calls this only for pairs whose proxies' bounding boxes touch;
    // any other pair could not report a contact here.
    virtual bool testCollide(ApplicationObject* other);
    virtual void notifyCollided(Ogre::SceneQuery::WorldFragment* fragment, const ContactInfo& contact);
    virtual void notifyCollided(ApplicationObject* other, const ContactInfo& contact);
    virtual void translate(Ogre::Real x, Ogre::Real y, Ogre::Real z);
    virtual void translate(const Ogre::Vector3& offset);
    virtual void translateWorldSpace(Ogre::Real x, Ogre::Real y, Ogre::Real z);
    virtual void translateWorldSpace(const Ogre::Vector3& offset);
    virtual void roll(const Ogre::Radian& angle);
    virtual void pitch(const Ogre::Radian& angle);
    virtual void yaw(const Ogre::Radian& angle);
    virtual void rotate(const Ogre::Quaternion& q);
    virtual void rotate(const Ogre::Vector3& axis, const Ogre::Radian& angle);
    virtual void update(Ogre::Real stepSeconds);

    Ogre::SceneNode* getSceneNode();
    Ogre::Entity* getEntity();
    dBodyID getBody();
    void setMassSphere(Ogre::Real density, Ogre::Real radius);
    void setMassBox(Ogre::Real density, const Ogre::Vector3& size, const Ogre::Quaternion& orientation);
    void setMassCapsule(Ogre::Real density, Ogre::Real length, Ogre::Real radius,
                        const Ogre::Quaternion& orientation);
    void setMassDirect(Ogre::Real totalMass, Ogre::Vector3 centre, Ogre::Matrix3 inertia);
    const dMass& getMass();
    void setLinearVelocity(Ogre::Real x, Ogre::Real y, Ogre::Real z);
    void setLinearVelocity(const Ogre::Vector3& velocity);
    Ogre::Vector3 getLinearVelocity();
    void setAngularVelocity(Ogre::Real x, Ogre::Real y, Ogre::Real z);
    void setAngularVelocity(const Ogre::Vector3& velocity);
    Ogre::Vector3 getAngularVelocity();

    // This object's share of a contact (the values of its four getters).
    ContactParameters getContactParameters();
    const std::vector<dGeomID>& getCollisionProxies() const { return collisionProxies; }

    // The rest timer's clock; null restores the Ogre root's timer.
    static void setRestClock(RestClock clock);

    // Called by the world when it registers the object: from then on the object notices when
    // someone else (a cleared scene) destroys its node or entity, and never touches them again.
    void watchSceneParts();

    ApplicationObject(const ApplicationObject&) = delete;
    ApplicationObject& operator=(const ApplicationObject&) = delete;

protected:
    // Makes this object the entity's user object, so that scene queries lead back to it.
    void bindEntity();

    Ogre::SceneNode* sceneNode;
    Ogre::Entity* entity;
    dBodyID body;
    dMass mass;
    std::vector<dGeomID> collisionProxies;
    Ogre::String typeName;
    bool dynamicsEnabled;
    bool reenableOnContact;
    bool collisionEnabled;
    Ogre::Real bounceRestitution;
    Ogre::Real bounceVelocityThreshold;
    Ogre::Real softness;
    Ogre::Real friction;
    Ogre::Real linearSpeedSqThreshold;
    Ogre::Real angularSpeedSqThreshold;
    Ogre::Real disableDelayMs;
    Ogre::Real disableAtMs;
    Ogre::String name;

private:
    class SceneWatcher;
    friend class SceneWatcher;

    void applyMass(const dMass& candidate, const char* operation);
    void refuseNonFinite(const char* operation);
    // A body that ODE has disabled takes no force or torque (the body must exist).
    bool disabledInOde() const;
    void dropStoredPush();
    void makeContactJoint(const dContactGeom& geom, const dSurfaceParameters& surface, dBodyID first,
                          dBodyID second);
    static Ogre::Real restClockNow();

    std::unique_ptr<SceneWatcher> watcher;
};

}
