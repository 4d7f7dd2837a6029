// Cost of World::simulationStep against a bare ODE loop doing the same work: every pair of
// geometries through dCollide with room for one contact, a contact joint where one side has a
// body, one dWorldStep and one dJointGroupEmpty per 0.01 s step. Both run the same spheres,
// placed and launched alike, in the same walled arena.
// The world skips dCollide for pairs whose bounding boxes are apart, reading each box once per
// pass into a flat list; the third column is the bare loop making the same skip by asking ODE
// for both boxes of every pair.

#include "scene_objects/Ball.h"
#include "scene_objects/ContactParameters.h"
#include "scene_objects/FinitePlane.h"
#include "scene_objects/OdeConvert.h"
#include "scene_objects/World.h"
#include "tests/support/HeadlessOgre.h"

#include <OgreLogManager.h>
#include <OgreSceneManager.h>
#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <cfloat>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Builds one fixed set of sphere launches and six walls, then times the World layer and two bare
// ODE loops on them with the same warm-up-then-measure harness. Each measure function builds its
// world from nothing, times it, counts the spheres still inside, and tears everything down.
// Because of this, every repeat starts from the same state. main runs this for four sphere counts,
// interleaving three repeats and printing the best time of each variant with its ratios.
constexpr float kHalfSize = 200;     // arena: a cube from -200 to 200
constexpr float kRadius = 5;
constexpr float kSpacing = 25;
constexpr int kWarmupSteps = 20;
constexpr int kMeasuredSteps = 200;
constexpr int kRepeats = 3;

struct Launch {
    Ogre::Vector3 position;
    Ogre::Vector3 velocity;
};

struct Wall {
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
};

// A fixed pseudo-random sequence, so both loops get the same spheres.
struct Lcg {
    // A fresh Lcg starts from the same state on each call of makeLaunches, so a given count always
    // yields the same velocities; next keeps the top 24 bits, so it returns a value in [0, 1).
    unsigned state = 12345;
    float next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    }
};

std::vector<Launch> makeLaunches(int count) {
    std::vector<Launch> launches;
    Lcg random;
    // With a half size of 200 and spacing 25 this is (400 - 50) / 25 + 1 = 15, so centres run from
    // -175 to 175 on each axis. The 400 spheres fill the first layer of 225 and part of a second,
    // 25 units apart, and none start overlapping.
    const int perAxis = int((2 * kHalfSize - 2 * kSpacing) / kSpacing) + 1;
    for (int i = 0; i < count; ++i) {
        const int x = i % perAxis, y = (i / perAxis) % perAxis, z = i / (perAxis * perAxis);
        const Ogre::Vector3 position(-kHalfSize + kSpacing * (x + 1), -kHalfSize + kSpacing * (y + 1),
                                     -kHalfSize + kSpacing * (z + 1));
        // Each velocity component lies in [-100, 100).
        const Ogre::Vector3 velocity((random.next() - 0.5f) * 200, (random.next() - 0.5f) * 200,
                                     (random.next() - 0.5f) * 200);
        launches.push_back({position, velocity});
    }
    return launches;
}

std::vector<Wall> makeWalls() {
    using Q = Ogre::Quaternion;
    const Ogre::Radian quarter(Ogre::Math::HALF_PI);
    return {
        {{0, -kHalfSize, 0}, Q(-quarter, Ogre::Vector3::UNIT_X)},
        {{0, kHalfSize, 0}, Q(quarter, Ogre::Vector3::UNIT_X)},
        {{0, 0, -kHalfSize}, Q::IDENTITY},
        {{0, 0, kHalfSize}, Q(Ogre::Radian(Ogre::Math::PI), Ogre::Vector3::UNIT_Y)},
        {{-kHalfSize, 0, 0}, Q(quarter, Ogre::Vector3::UNIT_Y)},
        {{kHalfSize, 0, 0}, Q(-quarter, Ogre::Vector3::UNIT_Y)},
    };
}

bool inside(const Ogre::Vector3& p) {
    // A centre counts as inside up to one unit past the wall positions.
    const float limit = kHalfSize + 1;
    return std::fabs(p.x) < limit && std::fabs(p.y) < limit && std::fabs(p.z) < limit;
}

template <class Step>
double nsPerStep(Step step) {
    // The warm-up steps are not timed; the result is the mean of the measured steps in
    // nanoseconds.
    for (int i = 0; i < kWarmupSteps; ++i)
        step();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kMeasuredSteps; ++i)
        step();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / kMeasuredSteps;
}

// Also counts the spheres still inside the arena afterwards: both loops must keep them in.
double measureLayer(Ogre::SceneManager* sceneManager, const std::vector<Launch>& launches, int& kept) {
    SceneObjects::World world(sceneManager, 0);
    SceneObjects::World::setLeftoverTime(0);
    int index = 0;
    for (const Wall& wall : makeWalls())
        world.createPlane("wall" + std::to_string(index++), kHalfSize, kHalfSize, wall.position, wall.orientation);
    index = 0;
    for (const Launch& launch : launches) {
        SceneObjects::Ball* ball = world.createBall("ball" + std::to_string(index++), kRadius, launch.position,
                                                    Ogre::Quaternion::IDENTITY);
        ball->setAutoDisableThresholds(1, 1, 0);  // the bare loop never sleeps either
        ball->setLinearVelocity(launch.velocity);
    }
    const double ns = nsPerStep([&] { world.simulationStep(0.01f); });
    kept = 0;
    for (const auto& entry : world.getObjects())
        kept += entry.first.compare(0, 4, "ball") == 0 && inside(entry.second->getPosition());
    world.clear();
    // The scene manager is shared by every repeat, so it is emptied here, before the next run
    // creates objects with the same names again.
    sceneManager->clearScene();
    return ns;
}

bool boxesApart(dGeomID a, dGeomID b) {
    dReal p[6], q[6];
    dGeomGetAABB(a, p);
    dGeomGetAABB(b, q);
    // ODE gives a box as min x, max x, min y, max y, min z, max z. The boxes are apart when they
    // are separated on any one axis; boxes that merely touch still go to dCollide.
    return p[1] < q[0] || q[1] < p[0] || p[3] < q[2] || q[3] < p[2] || p[5] < q[4] || q[5] < p[4];
}

double measureBare(const std::vector<Launch>& launches, bool skipApartBoxes, int& kept) {
    dWorldID world = dWorldCreate();
    dWorldSetCFM(world, 1e-5);
    dJointGroupID contacts = dJointGroupCreate(0);
    std::vector<dGeomID> geoms;
    std::vector<SceneObjects::ContactParameters> surfaces;
    for (const Wall& wall : makeWalls()) {
        // Each wall is a 400 by 400 box one unit thick with no body, standing where the layer puts
        // its plane.
        dGeomID box = dCreateBox(nullptr, 2 * kHalfSize, 2 * kHalfSize, 1);
        dGeomSetPosition(box, wall.position.x, wall.position.y, wall.position.z);
        const dQuaternion q = {wall.orientation.w, wall.orientation.x, wall.orientation.y, wall.orientation.z};
        dGeomSetQuaternion(box, q);
        geoms.push_back(box);
        // surfaces is kept parallel to geoms, walls first and then spheres, so surfaces[i] always
        // belongs to geoms[i].
        surfaces.push_back({0, 0.1f, 0, FLT_MAX});
    }
    for (const Launch& launch : launches) {
        dBodyID body = dBodyCreate(world);
        dMass mass;
        dMassSetSphere(&mass, 0.1, kRadius);
        dBodySetMass(body, &mass);
        dBodySetPosition(body, launch.position.x, launch.position.y, launch.position.z);
        dBodySetLinearVel(body, launch.velocity.x, launch.velocity.y, launch.velocity.z);
        dGeomID sphere = dCreateSphere(nullptr, kRadius);
        dGeomSetBody(sphere, body);
        geoms.push_back(sphere);
        surfaces.push_back({0.7f, 0.1f, 0, FLT_MAX});
    }
    auto step = [&] {
        for (std::size_t i = 0; i < geoms.size(); ++i) {
            for (std::size_t j = i + 1; j < geoms.size(); ++j) {
                // Each unordered pair is tried once. For 400 spheres and 6 walls that is 406 × 405
                // / 2 = 82215 pairs per step.
                if (skipApartBoxes && boxesApart(geoms[i], geoms[j]))
                    continue;
                dContactGeom geom;
                if (dCollide(geoms[i], geoms[j], 1, &geom, sizeof(dContactGeom)) == 0)
                    continue;
                dBodyID b1 = dGeomGetBody(geoms[i]), b2 = dGeomGetBody(geoms[j]);
                // Wall against wall has no body to attach a joint to.
                if (!b1 && !b2)
                    continue;
                dContact contact{};
                contact.surface = SceneObjects::combineContactParameters(surfaces[i], surfaces[j]);
                contact.geom = geom;
                dJointAttach(dJointCreateContact(world, contacts, &contact), b1, b2);
            }
        }
        dWorldStep(world, 0.01);
        // The contact joints last one step only, so emptying the group stops them from piling up
        // across steps.
        dJointGroupEmpty(contacts);
    };
    const double ns = nsPerStep(step);
    kept = 0;
    // Only sphere geoms have a body, so the walls are not counted.
    for (dGeomID geom : geoms)
        if (dGeomGetBody(geom))
            kept += inside(SceneObjects::toOgre(dGeomGetPosition(geom)));
    for (dGeomID geom : geoms)
        dGeomDestroy(geom);
    dJointGroupDestroy(contacts);
    // Destroying the world also removes its bodies, which are not freed one by one.
    dWorldDestroy(world);
    return ns;
}

}

int main() {
    TestSupport::HeadlessOgre& ogre = TestSupport::HeadlessOgre::get();
    // Keeps the engine's log out of the printed table.
    Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
    std::printf("%8s %16s %16s %8s %18s %8s %16s\n", "spheres", "layer ns/step", "bare ns/step", "ratio",
                "bare+boxes ns/step", "ratio", "inside (l/b/b+)");
    for (int count : {50, 100, 200, 400}) {
        const std::vector<Launch> launches = makeLaunches(count);
        // The large start values let the first repeat's time win the minimum.
        double layer = 1e300, bare = 1e300, boxed = 1e300;
        int keptLayer = 0, keptBare = 0, keptBoxed = 0;
        // Interleaved repeats, best of each, to keep machine noise out of the ratio.
        for (int r = 0; r < kRepeats; ++r) {
            // The kept counts are overwritten on every repeat, so the last repeat's counts are the
            // ones printed.
            layer = std::min(layer, measureLayer(ogre.sceneManager(), launches, keptLayer));
            bare = std::min(bare, measureBare(launches, false, keptBare));
            boxed = std::min(boxed, measureBare(launches, true, keptBoxed));
        }
        // A ratio above 1 means the layer is slower; for example, 2000 ns against 1000 ns prints
        // 2.000.
        std::printf("%8d %16.0f %16.0f %8.3f %18.0f %8.3f %8d/%d/%d\n", count, layer, bare, layer / bare, boxed,
                    layer / boxed, keptLayer, keptBare, keptBoxed);
    }
    return 0;
}
