/*
 * Checks the prefab objects the world builds: planes, balls, boxes, the ogre head and the
 * collision camera. The tests read back mesh names, node scales, masses, contact values and ODE
 * proxy shapes, and probe the proxies with a small sphere through touches. The camera tests follow
 * how its proxy sphere tracks the near clip distance and position, how its own orientation stays
 * apart from its node's, and how it is pushed out of a world fragment.
 */
#include "scene_objects/Ball.h"
#include "scene_objects/Box.h"
#include "scene_objects/CollideCamera.h"
#include "scene_objects/FinitePlane.h"
#include "scene_objects/OgreHead.h"
#include "tests/scene_objects/LayerTest.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreSceneNode.h>

#include <cfloat>
#include <cmath>
#include <limits>

using namespace SceneObjectsTest;
using SceneObjects::ApplicationObject;

namespace {

class PrefabTest : public LayerTest {};

// A quarter turn of -90° about x. The floor tests rely on it leaving the plane's surface facing
// +y.
const Ogre::Quaternion kFloorTurn(Ogre::Radian(-Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_X);

Ogre::Vector3 boxLengths(dGeomID geom) {
    dVector3 lengths;
    dGeomBoxGetLengths(geom, lengths);
    return SceneObjects::toOgre(lengths);
}

// Whether a small sphere at the point touches the object's proxies.
bool touches(ApplicationObject* object, const Ogre::Vector3& point) {
    // The probe is a sphere of radius 0.1, made outside any space and destroyed before returning.
    // Each proxy is collided with it directly, and the || stops testing after the first hit.
    dGeomID probe = dCreateSphere(nullptr, 0.1);
    dGeomSetPosition(probe, point.x, point.y, point.z);
    dContactGeom contact;
    bool hit = false;
    for (dGeomID geom : object->getCollisionProxies())
        hit = hit || dCollide(geom, probe, 1, &contact, sizeof contact) > 0;
    dGeomDestroy(probe);
    return hit;
}

}

TEST_F(PrefabTest, FloorPlaneCoversTwiceItsSizeAtItsHeight) {
    // A 500 by 500 plane is expected to get node scale 5, 5, 1 and a box proxy of 1000 by 1000 by
    // 1, twice each size.
    SceneObjects::FinitePlane* ground =
        world->createPlane("ground", 500, 500, {0, -30, 0}, kFloorTurn);
    EXPECT_EQ(ground->getEntity()->getMesh()->getName(), "Prefab_Plane");
    EXPECT_EQ(ground->getSceneNode()->getScale(), Ogre::Vector3(5, 5, 1));
    ASSERT_EQ(ground->getCollisionProxies().size(), 1u);
    EXPECT_EQ(boxLengths(ground->getCollisionProxies().front()), Ogre::Vector3(1000, 1000, 1));
    EXPECT_EQ(ground->getBody(), nullptr);
    EXPECT_FALSE(ground->isDynamicsEnabled());
    EXPECT_TRUE(ground->isCollisionEnabled());
    EXPECT_EQ(ground->getEntity()->getQueryFlags(), Ogre::MovableObject::getDefaultQueryFlags());
    EXPECT_EQ(ground->getTypeName(), "undef");
    EXPECT_EQ(ground->getFriction(), FLT_MAX);

    // The box is 1 thick around the surface, which faces +y after the turn.
    EXPECT_TRUE(touches(ground, {499, -30.5f, -499}));
    EXPECT_TRUE(touches(ground, {-499, -29.5f, 499}));
    // The box extends 0.5 on each side of y = -30 and the probe adds 0.1. So -30.5 and -29.5 touch
    // near the corners, while y = -28, or 501 along x or z, miss.
    EXPECT_FALSE(touches(ground, {0, -28, 0}));
    EXPECT_FALSE(touches(ground, {501, -30, 0}));
    EXPECT_FALSE(touches(ground, {0, -30, 501}));
}

namespace {
// Counts the contacts reported to a plane. The using line keeps the base's other notifyCollided
// overloads visible.
struct CountingPlane : SceneObjects::FinitePlane {
    using FinitePlane::FinitePlane;
    using FinitePlane::notifyCollided;
    void notifyCollided(ApplicationObject*, const SceneObjects::ContactInfo&) override { ++contacts; }
    int contacts = 0;
};
}

TEST_F(PrefabTest, OverlappingStaticPlanesAreToldEveryStep) {
    auto* ground = new CountingPlane("ground", 500, 500);
    world->registerObject("ground", ground);
    ground->setPosition(0, -30, 0);
    ground->setOrientation(kFloorTurn);
    auto* wall = new CountingPlane("wall0", 500, 100);
    world->registerObject("wall0", wall);
    wall->setPosition(0, 0, -500);
    world->simulationStep(0.03f);
    EXPECT_EQ(ground->contacts, 3);
    EXPECT_EQ(wall->contacts, 3);
}

// A negative size must throw before registration or scene creation, so neither the object map nor
// the scene manager keeps anything under the name.
TEST_F(PrefabTest, NegativeSizesAreRefusedBeforeAnythingIsBuilt) {
    EXPECT_THROW(world->createPlane("p", -1, 5, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY),
                 Ogre::InvalidParametersException);
    EXPECT_THROW(world->createBall("b", -5, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY),
                 Ogre::InvalidParametersException);
    EXPECT_THROW(world->createBox("x", 1, -2, 3, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY),
                 Ogre::InvalidParametersException);
    EXPECT_TRUE(world->getObjects().empty());
    EXPECT_FALSE(headlessSceneManager()->hasSceneNode("b"));
    EXPECT_FALSE(headlessSceneManager()->hasEntity("b"));
}

TEST_F(PrefabTest, PrefabSizesMassesAndContactValues) {
    struct Case {
        const char* mesh;
        Ogre::Vector3 scale;
        double mass;
        float restitution, threshold;
    };
    const double pi = M_PI;
    world->createBall("ball", 5, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    world->createBox("box", 10, 20, 30, {100, 0, 0}, Ogre::Quaternion::IDENTITY);
    world->createOgreHead("head", {200, 0, 0}, Ogre::Quaternion::IDENTITY);
    // Mass is density times volume. The ball gets 0.1 × 4/3 π 5³ ≈ 52.4, the box 0.05 × 10 × 20 ×
    // 30 = 300, and the head 0.1 × 4/3 π 25³ ≈ 6545. Scales are size over mesh extent: radius 5
    // over 100 gives 0.05, and 10, 20, 30 over 100 give 0.1, 0.2, 0.3.
    const std::pair<const char*, Case> cases[] = {
        {"ball", {"sphere.mesh", {0.05f, 0.05f, 0.05f}, 0.1 * 4.0 / 3.0 * pi * 125, 0.7f, 0.1f}},
        {"box", {"cube.mesh", {0.1f, 0.2f, 0.3f}, 0.05 * 10 * 20 * 30, 0, 0}},
        {"head", {"OgreHead.mesh", {1, 1, 1}, 0.1 * 4.0 / 3.0 * pi * 25 * 25 * 25, 0.3f, 0.1f}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.first);
        ApplicationObject* object = world->getObjects().at(entry.first);
        const Case& c = entry.second;
        EXPECT_EQ(object->getEntity()->getMesh()->getName(), c.mesh);
        const Ogre::Vector3 scale = object->getSceneNode()->getScale();
        EXPECT_NEAR(scale.x, c.scale.x, 1e-6);
        EXPECT_NEAR(scale.y, c.scale.y, 1e-6);
        EXPECT_NEAR(scale.z, c.scale.z, 1e-6);
        EXPECT_NEAR(object->getMass().mass, c.mass, c.mass * 1e-5);
        EXPECT_FLOAT_EQ(object->getBounceRestitution(), c.restitution);
        EXPECT_FLOAT_EQ(object->getBounceVelocityThreshold(), c.threshold);
        EXPECT_FLOAT_EQ(object->getSoftness(), 0);
        EXPECT_EQ(object->getFriction(), FLT_MAX);
        EXPECT_EQ(object->getTypeName(), "undef");
        // Static until switched on, with an enabled body.
        EXPECT_FALSE(object->isDynamicsEnabled());
        EXPECT_EQ(object->getBody(), nullptr);
    }
    auto proxy = [&](const char* name) { return world->getObjects().at(name)->getCollisionProxies().front(); };
    EXPECT_NEAR(dGeomSphereGetRadius(proxy("ball")), 5, 1e-6);
    EXPECT_EQ(boxLengths(proxy("box")), Ogre::Vector3(10, 20, 30));
    EXPECT_NEAR(dGeomSphereGetRadius(proxy("head")), 25, 1e-6);
}

// The meshes' own bounds back those scales: the sphere reaches 100 along x, the cube 50 (so 100
// wide), and the head 25, matching its radius-25 proxy at scale 1.
TEST_F(PrefabTest, MeshesHaveTheSizesTheScalesAssume) {
    SceneObjects::Ball* ball = world->createBall("ball", 100, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    SceneObjects::Box* box = world->createBox("box", 100, 100, 100, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    SceneObjects::OgreHead* head = world->createOgreHead("head", Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    EXPECT_NEAR(ball->getEntity()->getMesh()->getBounds().getMaximum().x, 100, 1);
    EXPECT_NEAR(box->getEntity()->getMesh()->getBounds().getMaximum().x, 50, 0.5);
    EXPECT_NEAR(head->getEntity()->getMesh()->getBounds().getMaximum().x, 25, 0.5);
}

TEST_F(PrefabTest, CameraProxyFollowsTheNearClipDistance) {
    SceneObjects::CollideCamera* camera =
        world->createCamera("cam", {0, 10, 0}, Ogre::Quaternion::IDENTITY);
    ASSERT_EQ(camera->getCollisionProxies().size(), 1u);
    dGeomID proxy = camera->getCollisionProxies().front();
    // The camera's one proxy is a sphere whose radius follows the near clip distance. The camera
    // has no entity and no body.
    EXPECT_NEAR(dGeomSphereGetRadius(proxy), camera->getCamera()->getNearClipDistance(), 1e-6);
    EXPECT_EQ(camera->getEntity(), nullptr);
    EXPECT_EQ(camera->getBody(), nullptr);

    camera->setNearClipDistance(2);
    EXPECT_NEAR(dGeomSphereGetRadius(proxy), 2, 1e-6);
    EXPECT_FLOAT_EQ(camera->getNearClipDistance(), 2);
    // Ogre takes a NaN or an infinite distance, and ODE aborts on a NaN radius: both are refused.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        camera->setNearClipDistance(bad);
        // Each refused value leaves both the near clip distance and the proxy radius at 2.
        EXPECT_FLOAT_EQ(camera->getNearClipDistance(), 2);
        EXPECT_NEAR(dGeomSphereGetRadius(proxy), 2, 1e-6);
    }
    // Field of view, far clip and aspect ratio pass through to the camera without touching the
    // proxy radius.
    camera->setFOVy(Ogre::Degree(60));
    EXPECT_NEAR(dGeomSphereGetRadius(proxy), 2, 1e-6);
    camera->setFarClipDistance(500);
    EXPECT_FLOAT_EQ(camera->getFarClipDistance(), 500);
    camera->setAspectRatio(1.5f);
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 1.5f);
}

TEST_F(PrefabTest, CameraTurnsItselfAndMovesItsNode) {
    SceneObjects::CollideCamera* camera = world->createCamera("cam", Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    // yaw turns the Ogre camera rather than its scene node, so the node stays at identity while
    // the camera's orientation changes.
    camera->yaw(Ogre::Degree(90));
    // The node keeps its orientation; the camera turned.
    EXPECT_EQ(camera->getSceneNode()->getOrientation(), Ogre::Quaternion::IDENTITY);
    EXPECT_FALSE(camera->getOrientation().equals(Ogre::Quaternion::IDENTITY, Ogre::Degree(1)));
    // Forward (-z) for the camera is now -x.
    camera->translate(0, 0, -1);
    EXPECT_NEAR(camera->getPosition().x, -1, 1e-5);
    EXPECT_EQ(SceneObjects::toOgre(dGeomGetPosition(camera->getCollisionProxies().front())), camera->getPosition());

    // Held as any object, the camera answers with its node's orientation.
    SceneObjects::ApplicationObject* object = camera;
    EXPECT_EQ(object->getOrientation(), Ogre::Quaternion::IDENTITY);

    const Ogre::Quaternion turn(Ogre::Degree(30), Ogre::Vector3::UNIT_X);
    camera->setOrientation(turn);
    EXPECT_EQ(camera->getSceneNode()->getOrientation(), Ogre::Quaternion::IDENTITY);
    EXPECT_TRUE(camera->getOrientation().equals(turn, Ogre::Degree(0.01f)));
    // The proxy keeps the node's pose.
    const dReal* r = dGeomGetRotation(camera->getCollisionProxies().front());
    // ODE's rotation is a 3 by 4 row-major matrix, and r[0] and r[5] are its first two diagonal
    // entries. r[5] would be cos 30° ≈ 0.866 had the turn about x reached the proxy.
    EXPECT_NEAR(r[0], 1, 1e-6);
    EXPECT_NEAR(r[5], 1, 1e-6);
}

TEST_F(PrefabTest, CameraIsPushedOutOfAFragmentPlane) {
    // The camera starts 0.5 above the plane y = 0 with a proxy radius of 1. testCollide must
    // report the overlap and lift the camera to y = 1, one radius above the plane.
    SceneObjects::CollideCamera* camera = world->createCamera("cam", {0, 0.5f, 0}, Ogre::Quaternion::IDENTITY);
    camera->setNearClipDistance(1);
    std::vector<Ogre::Plane> planes{Ogre::Plane(Ogre::Vector3::UNIT_Y, 0)};
    // A zero-initialised fragment of the plane-bounded kind points at the one plane. The vector
    // must outlive the call, since the fragment holds only its address.
    Ogre::SceneQuery::WorldFragment fragment{};
    fragment.fragmentType = Ogre::SceneQuery::WFT_PLANE_BOUNDED_REGION;
    fragment.planes = &planes;
    EXPECT_TRUE(camera->testCollide(&fragment));
    EXPECT_NEAR(camera->getPosition().y, 1.0f, 1e-4);
}

TEST_F(PrefabTest, CameraNameIsFreeAgainAfterDeletion) {
    world->createCamera("cam", Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    // removeObject only queues the removal. A step of 0 still carries it out, which frees the
    // camera's name in the scene manager for the second create.
    world->removeObject("cam");
    world->simulationStep(0);
    EXPECT_FALSE(headlessSceneManager()->hasCamera("cam"));
    EXPECT_NO_THROW(world->createCamera("cam", Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY));
}
