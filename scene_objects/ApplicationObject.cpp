/*
 * Pairs an Ogre scene node and entity with an optional ODE body and a list of ODE collision geoms.
 * Setters write the pose to the node first and copy it to the body only while dynamics count as
 * enabled. After a physics step, updateFromBody copies the body back and counts down to disabling
 * the object once it rests. The testCollide methods make contact joints in the World's contact
 * group and call the notifyCollided hooks, checking the World's erasure mark after each call so
 * that a handler that deletes either object ends the loop. Non-finite values, invalid masses and
 * zero quaternions are logged and refused before they reach ODE or Ogre.
 */
#include "scene_objects/ApplicationObject.h"

#include "scene_objects/LayerLog.h"
#include "scene_objects/OdeConvert.h"
#include "scene_objects/World.h"

#include <OgreEntity.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTimer.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace SceneObjects {

namespace {

// The largest finite float stands for infinite friction (ODE's approximate friction takes it so).
constexpr Ogre::Real kInfiniteFriction = FLT_MAX;

// Shared by every object: when set, restClockNow reads it instead of Ogre's timer.
ApplicationObject::RestClock restClock = nullptr;

// ODE aborts in dBodySetMass on a centre away from the origin, a mass that is not positive or
// an inertia that is not positive definite.
bool isValidMass(const dMass& m, Ogre::String& why) {
    // Written as !(x > 0) so that the comparison also refuses a NaN.
    if (!std::isfinite(m.mass) || !(m.mass > 0)) {
        why = "mass must be positive and finite";
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        // Each coordinate of the centre must lie within one dReal epsilon of zero.
        if (!std::isfinite(m.c[i]) || std::fabs(m.c[i]) > std::numeric_limits<dReal>::epsilon()) {
            why = "the centre of mass must be at the origin";
            return false;
        }
    }
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            if (!std::isfinite(m.I[row * 4 + col])) {
                why = "the inertia must be finite";
                return false;
            }
    const dReal* I = m.I;
    // The leading minors I[0], the 2×2 minor and the determinant must all be positive. For
    // example, a diagonal inertia of 2, 3, 4 gives 2, 6 and 24, which passes. dMassCheck is also
    // required to pass.
    const dReal minor2 = I[0] * I[5] - I[1] * I[4];
    const dReal det = I[0] * (I[5] * I[10] - I[6] * I[9]) - I[1] * (I[4] * I[10] - I[6] * I[8]) +
                      I[2] * (I[4] * I[9] - I[5] * I[8]);
    if (!(I[0] > 0) || !(minor2 > 0) || !(det > 0) || !dMassCheck(&m)) {
        why = "the inertia must be positive definite";
        return false;
    }
    return true;
}

bool isNonNegative(Ogre::Real value) {
    return std::isfinite(value) && value >= 0;
}

bool isPositive(Ogre::Real value) {
    return std::isfinite(value) && value > 0;
}

// A NaN or infinity in a body's pose, speed or accumulated push makes ODE abort in the next
// step that turns the body or ties it into a contact; Ogre's nodes assert on a NaN position.
bool areFinite(Ogre::Real x, Ogre::Real y, Ogre::Real z) {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

}

// Clears the object's pointers when Ogre destroys its node or entity behind its back.
class ApplicationObject::SceneWatcher : public Ogre::Node::Listener, public Ogre::MovableObject::Listener {
public:
    explicit SceneWatcher(ApplicationObject* owner) : mOwner(owner) {}
    // Clears both the owner's pointer and the watcher's own, so neither the destructor nor release
    // touches a freed node.
    void nodeDestroyed(const Ogre::Node* node) override {
        if (mOwner->sceneNode == node)
            mOwner->sceneNode = nullptr;
        if (mNode == node)
            mNode = nullptr;
    }
    void objectDestroyed(Ogre::MovableObject* object) override {
        if (mOwner->entity == object)
            mOwner->entity = nullptr;
        if (mEntity == object)
            mEntity = nullptr;
    }
    // Takes over only a part with no listener yet. For a part that already has one, mNode or
    // mEntity stays null, and watches then returns false for it.
    void watch(Ogre::Node* node, Ogre::MovableObject* entity) {
        if (node && !node->getListener()) {
            node->setListener(this);
            mNode = node;
        }
        if (entity && !entity->getListener()) {
            entity->setListener(this);
            mEntity = entity;
        }
    }
    // A null part never counts as watched.
    bool watches(const Ogre::Node* node) const { return node && mNode == node; }
    bool watches(const Ogre::MovableObject* entity) const { return entity && mEntity == entity; }
    // Detaches from whatever still lives, so nothing calls back into a deleted object.
    void release() {
        if (mNode && mNode->getListener() == this)
            mNode->setListener(nullptr);
        if (mEntity && mEntity->getListener() == this)
            mEntity->setListener(nullptr);
        mNode = nullptr;
        mEntity = nullptr;
    }

private:
    ApplicationObject* mOwner;
    Ogre::Node* mNode = nullptr;
    Ogre::MovableObject* mEntity = nullptr;
};

// Friction starts infinite and bounce is off. Resting means both squared speeds are at most 1,
// held for 3000 ms. A disableAtMs of zero means no countdown is running.
ApplicationObject::ApplicationObject(const Ogre::String& objectName)
    : sceneNode(nullptr),
      entity(nullptr),
      body(nullptr),
      typeName("undef"),
      dynamicsEnabled(false),
      reenableOnContact(false),
      collisionEnabled(true),
      bounceRestitution(0),
      bounceVelocityThreshold(0.1f),
      softness(0),
      friction(kInfiniteFriction),
      linearSpeedSqThreshold(1),
      angularSpeedSqThreshold(1),
      disableDelayMs(3000),
      disableAtMs(0),
      name(objectName) {
    // The mass stays all zero until applyMass accepts one.
    dMassSetZero(&mass);
}

ApplicationObject::~ApplicationObject() {
    World* world = World::getSingletonPtr();
    if (world)
        world->notifyObjectDestroyed(this);
    // Destroy by pointer, and only what is still ours: a cleared scene may have freed our node
    // and entity already (the watcher then cleared the pointers), and a name may belong to a
    // newer object by now. Without a watcher the name must still lead to our own part.
    try {
        Ogre::SceneManager* sceneManager = world ? world->getSceneManager() : nullptr;
        // The watcher is asked before anything is released, while it still knows which parts it
        // listens to.
        const bool watchedNode = watcher && watcher->watches(sceneNode);
        const bool watchedEntity = watcher && watcher->watches(static_cast<Ogre::MovableObject*>(entity));
        // Without a scene manager nothing is destroyed, but the listeners are still detached so
        // that Ogre never calls back into this object.
        if (watcher && !sceneManager)
            watcher->release();
        if (sceneManager && sceneNode &&
            (watchedNode || (sceneManager->hasSceneNode(name) && sceneManager->getSceneNode(name) == sceneNode)))
            sceneManager->destroySceneNode(sceneNode);
        // Cleared whether or not the node was destroyed, because a node that is not ours must not
        // be touched later.
        sceneNode = nullptr;
        if (sceneManager && entity &&
            (watchedEntity || (sceneManager->hasEntity(name) && sceneManager->getEntity(name) == entity)))
            sceneManager->destroyEntity(entity);
        entity = nullptr;
        if (watcher)
            watcher->release();
    } catch (const std::exception& e) {
        logLayerMessage("ApplicationObject '" + name + "' could not release its scene parts: " +
                        e.what());
    }
    // The body and the geoms belong to ODE and are freed even when releasing the scene parts
    // threw.
    if (body) {
        dBodyDestroy(body);
        body = nullptr;
    }
    for (dGeomID proxy : collisionProxies)
        dGeomDestroy(proxy);
    collisionProxies.clear();
}

long ApplicationObject::getTypeID() const {
    return 0;
}

const Ogre::String& ApplicationObject::getTypeName() const {
    return typeName;
}

// Every geom takes the scene node's position and orientation. ODE wants the rotation as a matrix,
// so the quaternion goes through dQtoR. Without a node the geoms keep their old pose.
void ApplicationObject::updateCollisionProxies() {
    if (!sceneNode)
        return;
    const Ogre::Vector3& position = sceneNode->getPosition();
    dQuaternion q;
    toOde(sceneNode->getOrientation(), q);
    dMatrix3 rotation;
    dQtoR(q, rotation);
    for (dGeomID proxy : collisionProxies) {
        dGeomSetPosition(proxy, position.x, position.y, position.z);
        dGeomSetRotation(proxy, rotation);
    }
}

bool ApplicationObject::testCollideFragmentPlanes(Ogre::SceneQuery::WorldFragment* fragment) {
    if (!fragment || !fragment->planes)
        return false;
    bool result = false;
    World& world = World::getSingleton();
    for (dGeomID proxy : collisionProxies) {
        for (const Ogre::Plane& plane : *fragment->planes) {
            // A plane is skipped when the object's position lies behind it (negative signed
            // distance); only planes the position is on or in front of are tested.
            if (plane.getDistance(getPosition()) < 0)
                continue;
            // Ogre's n.p + d = 0 is ODE's n.p = -d.
            dGeomID odePlane = dCreatePlane(nullptr, plane.normal.x, plane.normal.y, plane.normal.z,
                                            -plane.d);
            dContactGeom geom;
            if (dCollide(proxy, odePlane, 1, &geom, sizeof(dContactGeom)) > 0) {
                // Only this body is attached; the null second body ties it to the static world,
                // and the surface parameters are this object's alone.
                if (isDynamicsEnabled())
                    makeContactJoint(geom, singleContactParameters(getContactParameters()), body,
                                     nullptr);
                const ContactInfo info{toOgre(geom.pos), toOgre(geom.normal), Ogre::Real(geom.depth)};
                // Taken before the hook. If the hook deletes this object, the loop ends at once,
                // after the temporary plane is freed.
                const std::size_t mark = world.erasureMark();
                notifyCollided(fragment, info);
                result = true;
                if (world.erasedSince(mark, this)) {
                    dGeomDestroy(odePlane);
                    return result;
                }
            }
            dGeomDestroy(odePlane);
        }
    }
    return result;
}

void ApplicationObject::updateQueryFlags() {
    // All query flags on or off, so an object with collisions disabled is missed by every scene
    // query mask.
    if (entity)
        entity->setQueryFlags(collisionEnabled ? 0xFFFFFFFF : 0);
}

void ApplicationObject::setPosition(Ogre::Real x, Ogre::Real y, Ogre::Real z) {
    if (!areFinite(x, y, z)) {
        refuseNonFinite("setPosition");
        return;
    }
    // Requires a scene node. The node holds the pose of record; the body is updated only while
    // dynamics count as enabled.
    sceneNode->setPosition(x, y, z);
    if (isDynamicsEnabled() && body)
        dBodySetPosition(body, x, y, z);
    updateCollisionProxies();
}

void ApplicationObject::setPosition(const Ogre::Vector3& position) {
    setPosition(position.x, position.y, position.z);
}

void ApplicationObject::setOrientation(const Ogre::Quaternion& orientation) {
    if (!isUsableQuaternion(orientation)) {
        logLayerMessage("ApplicationObject::setOrientation refused a zero or non-finite quaternion for '" +
                        name + "'");
        return;
    }
    // Requires a scene node. The body then receives the orientation the node now holds.
    sceneNode->setOrientation(orientation);
    if (isDynamicsEnabled() && body) {
        dQuaternion q;
        toOde(sceneNode->getOrientation(), q);
        dBodySetQuaternion(body, q);
    }
    updateCollisionProxies();
}

// Requires a scene node. Returns a reference into the node that changes as the node moves.
const Ogre::Vector3& ApplicationObject::getPosition() {
    return sceneNode->getPosition();
}

const Ogre::Quaternion& ApplicationObject::getOrientation() {
    return sceneNode->getOrientation();
}

const Ogre::String& ApplicationObject::getName() const {
    return name;
}

void ApplicationObject::updateFromBody() {
    if (!body || !sceneNode)
        return;
    // With reenableOnContact set, dynamicsEnabled follows ODE's enabled flag, so a body woken by a
    // contact becomes dynamic again.
    if (reenableOnContact)
        dynamicsEnabled = dBodyIsEnabled(body) != 0;
    if (!dynamicsEnabled)
        return;
    sceneNode->setPosition(toOgre(dBodyGetPosition(body)));
    sceneNode->setOrientation(toOgreQuaternion(dBodyGetQuaternion(body)));
    updateCollisionProxies();

    // Equal to the threshold counts as resting; NaN compares false and so counts as moving.
    const bool resting = getLinearVelocity().squaredLength() <= linearSpeedSqThreshold &&
                         getAngularVelocity().squaredLength() <= angularSpeedSqThreshold;
    if (!resting) {
        disableAtMs = 0;
        return;
    }
    // With a 3000 ms delay, a first resting update at clock 10000 sets disableAtMs to 13000. The
    // body is disabled at the first resting update after 13000, keeping reenable so a contact can
    // wake it. Any moving update in between restarts the countdown.
    if (disableAtMs > 0) {
        // Strictly after the delay.
        if (restClockNow() > disableAtMs) {
            setDynamicsEnabled(false, true);
            disableAtMs = 0;
        }
    } else if (disableDelayMs > 0) {
        disableAtMs = restClockNow() + disableDelayMs;
    }
}

bool ApplicationObject::isCollisionEnabled() {
    return collisionEnabled;
}

// An object waiting to be woken by contact counts as dynamic, so the setters keep its body in step
// and contacts attach to it.
bool ApplicationObject::isDynamicsEnabled() {
    return dynamicsEnabled || reenableOnContact;
}

// Thresholds are squared speeds, compared with squaredLength. The delay is stored in milliseconds:
// 2.5 seconds gives 2500.
void ApplicationObject::setAutoDisableThresholds(Ogre::Real linearSpeedSq, Ogre::Real angularSpeedSq,
                                                 Ogre::Real seconds) {
    linearSpeedSqThreshold = linearSpeedSq;
    angularSpeedSqThreshold = angularSpeedSq;
    disableDelayMs = seconds * 1000;
}

void ApplicationObject::setCollisionEnabled(bool enabled) {
    collisionEnabled = enabled;
    updateQueryFlags();
}

void ApplicationObject::setDynamicsEnabled(bool enabled, bool reenable) {
    dynamicsEnabled = enabled;
    reenableOnContact = reenable;
    // The World is told the combined state before any change to the body, and is told even when
    // there is no body.
    if (World* world = World::getSingletonPtr())
        world->notifyDynamicsState(this, enabled || reenable);
    if (!body)
        return;
    if (enabled) {
        dBodyEnable(body);
    } else {
        dBodyDisable(body);
        dropStoredPush();
    }
    // On enabling or waiting for contact, the body jumps to the node's pose, since the node may
    // have moved while the body was not being updated.
    if ((enabled || reenable) && sceneNode) {
        const Ogre::Vector3& position = getPosition();
        dBodySetPosition(body, position.x, position.y, position.z);
        dQuaternion q;
        toOde(getOrientation(), q);
        dBodySetQuaternion(body, q);
    }
}

void ApplicationObject::setBounceParameters(Ogre::Real restitution, Ogre::Real velocityThreshold) {
    bounceRestitution = restitution;
    bounceVelocityThreshold = velocityThreshold;
}

Ogre::Real ApplicationObject::getBounceRestitution() {
    return bounceRestitution;
}

Ogre::Real ApplicationObject::getBounceVelocityThreshold() {
    return bounceVelocityThreshold;
}

void ApplicationObject::setSoftness(Ogre::Real value) {
    softness = value;
}

Ogre::Real ApplicationObject::getSoftness() {
    return softness;
}

void ApplicationObject::setFriction(Ogre::Real value) {
    // Positive infinity maps to the largest finite float; any other value, NaN included, is stored
    // as given.
    friction = (value == Ogre::Math::POS_INFINITY) ? kInfiniteFriction : value;
}

Ogre::Real ApplicationObject::getFriction() {
    return friction;
}

// Both the force and the point where it acts are in the body's own frame.
void ApplicationObject::addForce(Ogre::Real fx, Ogre::Real fy, Ogre::Real fz, Ogre::Real px,
                                 Ogre::Real py, Ogre::Real pz) {
    if (!body)
        return;
    if (!areFinite(fx, fy, fz) || !areFinite(px, py, pz)) {
        refuseNonFinite("addForce");
        return;
    }
    // A push on a disabled body is dropped rather than stored.
    if (disabledInOde())
        return;
    dBodyAddRelForceAtRelPos(body, fx, fy, fz, px, py, pz);
}

void ApplicationObject::addForce(const Ogre::Vector3& force, const Ogre::Vector3& position) {
    addForce(force.x, force.y, force.z, position.x, position.y, position.z);
}

// Both the force and the point where it acts are in world coordinates.
void ApplicationObject::addForceWorldSpace(Ogre::Real fx, Ogre::Real fy, Ogre::Real fz, Ogre::Real px,
                                           Ogre::Real py, Ogre::Real pz) {
    if (!body)
        return;
    if (!areFinite(fx, fy, fz) || !areFinite(px, py, pz)) {
        refuseNonFinite("addForceWorldSpace");
        return;
    }
    if (disabledInOde())
        return;
    dBodyAddForceAtPos(body, fx, fy, fz, px, py, pz);
}

void ApplicationObject::addForceWorldSpace(const Ogre::Vector3& force, const Ogre::Vector3& position) {
    addForceWorldSpace(force.x, force.y, force.z, position.x, position.y, position.z);
}

// The torque is in the body's own frame; addTorqueWorldSpace takes it in world coordinates.
void ApplicationObject::addTorque(Ogre::Real x, Ogre::Real y, Ogre::Real z) {
    if (!body)
        return;
    if (!areFinite(x, y, z)) {
        refuseNonFinite("addTorque");
        return;
    }
    if (disabledInOde())
        return;
    dBodyAddRelTorque(body, x, y, z);
}

void ApplicationObject::addTorque(const Ogre::Vector3& torque) {
    addTorque(torque.x, torque.y, torque.z);
}

void ApplicationObject::addTorqueWorldSpace(Ogre::Real x, Ogre::Real y, Ogre::Real z) {
    if (!body)
        return;
    if (!areFinite(x, y, z)) {
        refuseNonFinite("addTorqueWorldSpace");
        return;
    }
    if (disabledInOde())
        return;
    dBodyAddTorque(body, x, y, z);
}

void ApplicationObject::addTorqueWorldSpace(const Ogre::Vector3& torque) {
    addTorqueWorldSpace(torque.x, torque.y, torque.z);
}

bool ApplicationObject::testCollide(Ogre::SceneQuery::WorldFragment* fragment) {
    // Only plane-bounded fragments are tested; any other fragment type reports no collision.
    if (fragment && fragment->fragmentType == Ogre::SceneQuery::WFT_PLANE_BOUNDED_REGION)
        return testCollideFragmentPlanes(fragment);
    return false;
}

bool ApplicationObject::testCollide(ApplicationObject* other) {
    bool result = false;
    World& world = World::getSingleton();
    for (dGeomID own : collisionProxies) {
        for (dGeomID theirs : other->collisionProxies) {
            dContactGeom geom;
            if (dCollide(own, theirs, 1, &geom, sizeof(dContactGeom)) == 0)
                continue;
            // Each dynamic side is attached and a static side becomes the null world body, so no
            // joint is made when neither is dynamic. The surface parameters combine both objects'
            // values.
            const bool selfDynamic = isDynamicsEnabled();
            const bool otherDynamic = other->isDynamicsEnabled();
            if (selfDynamic || otherDynamic)
                makeContactJoint(geom,
                                 combineContactParameters(getContactParameters(),
                                                          other->getContactParameters()),
                                 selfDynamic ? body : nullptr, otherDynamic ? other->body : nullptr);
            const ContactInfo info{toOgre(geom.pos), toOgre(geom.normal), Ogre::Real(geom.depth)};
            // A handler may replace either object at once (a game factory reusing its name):
            // stop before touching a deleted one.
            const std::size_t mark = world.erasureMark();
            // Each contact is reported to both objects, this one first, with a check after each
            // call.
            notifyCollided(other, info);
            if (world.erasedSince(mark, this) || world.erasedSince(mark, other))
                return true;
            other->notifyCollided(this, info);
            result = true;
            if (world.erasedSince(mark, this) || world.erasedSince(mark, other))
                return true;
        }
    }
    return result;
}

// The base hooks do nothing; subclasses override them to react to contacts.
void ApplicationObject::notifyCollided(Ogre::SceneQuery::WorldFragment*, const ContactInfo&) {}

void ApplicationObject::notifyCollided(ApplicationObject*, const ContactInfo&) {}

void ApplicationObject::translate(Ogre::Real x, Ogre::Real y, Ogre::Real z) {
    translate(Ogre::Vector3(x, y, z));
}

void ApplicationObject::translate(const Ogre::Vector3& offset) {
    // The offset is rotated by the current orientation before being added, so translate(0, 0, -1)
    // moves along the object's own −Z.
    translateWorldSpace(getOrientation() * offset);
}

void ApplicationObject::translateWorldSpace(Ogre::Real x, Ogre::Real y, Ogre::Real z) {
    translateWorldSpace(Ogre::Vector3(x, y, z));
}

void ApplicationObject::translateWorldSpace(const Ogre::Vector3& offset) {
    setPosition(getPosition() + offset);
}

void ApplicationObject::roll(const Ogre::Radian& angle) {
    rotate(Ogre::Vector3::UNIT_Z, angle);
}

void ApplicationObject::pitch(const Ogre::Radian& angle) {
    rotate(Ogre::Vector3::UNIT_X, angle);
}

void ApplicationObject::yaw(const Ogre::Radian& angle) {
    rotate(Ogre::Vector3::UNIT_Y, angle);
}

void ApplicationObject::rotate(const Ogre::Quaternion& q) {
    // Multiplying on the right applies q about the object's local axes; roll, pitch and yaw turn
    // about local Z, X and Y.
    setOrientation(getOrientation() * q);
}

void ApplicationObject::rotate(const Ogre::Vector3& axis, const Ogre::Radian& angle) {
    Ogre::Quaternion q;
    q.FromAngleAxis(angle, axis);
    rotate(q);
}

void ApplicationObject::update(Ogre::Real) {}

Ogre::SceneNode* ApplicationObject::getSceneNode() {
    return sceneNode;
}

Ogre::Entity* ApplicationObject::getEntity() {
    return entity;
}

dBodyID ApplicationObject::getBody() {
    // Null while dynamics are off even when a body exists, so callers cannot push a static object
    // through it.
    return isDynamicsEnabled() ? body : nullptr;
}

void ApplicationObject::setMassSphere(Ogre::Real density, Ogre::Real radius) {
    if (!body)
        return;
    // A zero radius passes this check but gives a mass of zero, which applyMass then refuses.
    if (!isPositive(density) || !isNonNegative(radius)) {
        logLayerMessage("ApplicationObject::setMassSphere refused the density " + std::to_string(density) +
                        " and radius " + std::to_string(radius) + " for '" + name + "'");
        return;
    }
    dMass candidate;
    dMassSetZero(&candidate);
    dMassSetSphere(&candidate, density, radius);
    applyMass(candidate, "setMassSphere");
}

void ApplicationObject::setMassBox(Ogre::Real density, const Ogre::Vector3& size,
                                   const Ogre::Quaternion& orientation) {
    if (!body)
        return;
    if (!isPositive(density) || !isNonNegative(size.x) || !isNonNegative(size.y) || !isNonNegative(size.z) ||
        !isUsableQuaternion(orientation)) {
        logLayerMessage("ApplicationObject::setMassBox refused a bad density or size, or a zero orientation, for '" +
                        name + "'");
        return;
    }
    dMass candidate;
    dMassSetZero(&candidate);
    dMassSetBox(&candidate, density, size.x, size.y, size.z);
    Ogre::Matrix3 rotation;
    orientation.ToRotationMatrix(rotation);
    dMatrix3 R;
    toOde(rotation, R);
    dMassRotate(&candidate, R);
    applyMass(candidate, "setMassBox");
}

void ApplicationObject::setMassCapsule(Ogre::Real density, Ogre::Real length, Ogre::Real radius,
                                       const Ogre::Quaternion& orientation) {
    if (!body)
        return;
    if (!isPositive(density) || !isNonNegative(length) || !isNonNegative(radius) ||
        !isUsableQuaternion(orientation)) {
        logLayerMessage("ApplicationObject::setMassCapsule refused a bad density or size, or a zero orientation, for '" +
                        name + "'");
        return;
    }
    dMass candidate;
    dMassSetZero(&candidate);
    // Direction 3 lays the capsule's length along the body's Z axis before the orientation rotates
    // it.
    dMassSetCapsule(&candidate, density, 3, radius, length);
    Ogre::Matrix3 rotation;
    orientation.ToRotationMatrix(rotation);
    dMatrix3 R;
    toOde(rotation, R);
    dMassRotate(&candidate, R);
    applyMass(candidate, "setMassCapsule");
}

// No argument check of its own: isValidMass in applyMass checks everything, including that the
// centre lies at the origin.
void ApplicationObject::setMassDirect(Ogre::Real totalMass, Ogre::Vector3 centre, Ogre::Matrix3 inertia) {
    if (!body)
        return;
    dMass candidate;
    dMassSetZero(&candidate);
    candidate.mass = totalMass;
    toOde(centre, candidate.c);
    toOde(inertia, candidate.I);
    applyMass(candidate, "setMassDirect");
}

const dMass& ApplicationObject::getMass() {
    return mass;
}

void ApplicationObject::setLinearVelocity(Ogre::Real x, Ogre::Real y, Ogre::Real z) {
    if (!body)
        return;
    if (!areFinite(x, y, z)) {
        refuseNonFinite("setLinearVelocity");
        return;
    }
    dBodySetLinearVel(body, x, y, z);
    // Setting a velocity makes the object dynamic with reenable set, which also moves the body to
    // the node's pose.
    setDynamicsEnabled(true, true);
}

void ApplicationObject::setLinearVelocity(const Ogre::Vector3& velocity) {
    setLinearVelocity(velocity.x, velocity.y, velocity.z);
}

Ogre::Vector3 ApplicationObject::getLinearVelocity() {
    return body ? toOgre(dBodyGetLinearVel(body)) : Ogre::Vector3::ZERO;
}

void ApplicationObject::setAngularVelocity(Ogre::Real x, Ogre::Real y, Ogre::Real z) {
    if (!body)
        return;
    if (!areFinite(x, y, z)) {
        refuseNonFinite("setAngularVelocity");
        return;
    }
    dBodySetAngularVel(body, x, y, z);
    setDynamicsEnabled(true, true);
}

void ApplicationObject::setAngularVelocity(const Ogre::Vector3& velocity) {
    setAngularVelocity(velocity.x, velocity.y, velocity.z);
}

Ogre::Vector3 ApplicationObject::getAngularVelocity() {
    return body ? toOgre(dBodyGetAngularVel(body)) : Ogre::Vector3::ZERO;
}

ContactParameters ApplicationObject::getContactParameters() {
    // Order follows the fields of ContactParameters: restitution, threshold, softness, friction.
    return {getBounceRestitution(), getBounceVelocityThreshold(), getSoftness(), getFriction()};
}

void ApplicationObject::setRestClock(RestClock clock) {
    restClock = clock;
}

// The watcher is created once per object; calling this again watches a newly attached node or
// entity if it has no listener yet.
void ApplicationObject::watchSceneParts() {
    if (!watcher)
        watcher = std::make_unique<SceneWatcher>(this);
    // A part that already has a listener of its own keeps it; the destructor then checks by name.
    watcher->watch(sceneNode, entity);
}

void ApplicationObject::bindEntity() {
    // Stores this object in the entity's user bindings so that a scene-query hit can lead back to
    // it.
    if (entity)
        entity->getUserObjectBindings().setUserAny(Ogre::Any(this));
}

void ApplicationObject::applyMass(const dMass& candidate, const char* operation) {
    Ogre::String why;
    if (!isValidMass(candidate, why)) {
        logLayerMessage(Ogre::String("ApplicationObject::") + operation + " refused a mass for '" + name +
                        "': " + why);
        return;
    }
    // Replaced only when the candidate passes, so getMass returns the last accepted mass or the
    // initial zero. Requires a body; every caller returns earlier without one.
    mass = candidate;
    dBodySetMass(body, &mass);
}

// ODE clears the force and torque of a body only when it steps it, and it never steps a
// disabled one: whatever its owner keeps adding would be stored and set free in the one step
// in which a contact wakes it.
bool ApplicationObject::disabledInOde() const {
    // Requires a body; every caller returns earlier when body is null.
    return !dBodyIsEnabled(body);
}

void ApplicationObject::dropStoredPush() {
    dBodySetForce(body, 0, 0, 0);
    dBodySetTorque(body, 0, 0, 0);
}

void ApplicationObject::refuseNonFinite(const char* operation) {
    logLayerMessage(Ogre::String("ApplicationObject::") + operation + " refused a non-finite value for '" +
                    name + "'");
}

// The joint lives in the World's contact joint group and goes when that group is emptied. A null
// body attaches that side to the static world.
void ApplicationObject::makeContactJoint(const dContactGeom& geom, const dSurfaceParameters& surface,
                                         dBodyID first, dBodyID second) {
    World& world = World::getSingleton();
    dContact contact{};
    contact.surface = surface;
    contact.geom = geom;
    dJointID joint = dJointCreateContact(world.getPhysicsWorld(), world.getContactJointGroup(), &contact);
    dJointAttach(joint, first, second);
}

// Milliseconds from the injected clock, otherwise from Ogre's root timer. With neither it returns
// 0, and since the countdown needs a time strictly above disableAtMs, no object is then disabled
// by resting.
Ogre::Real ApplicationObject::restClockNow() {
    if (restClock)
        return Ogre::Real(restClock());
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    if (!root || !root->getTimer())
        return 0;
    return Ogre::Real(root->getTimer()->getMilliseconds());
}

}
