#include "scene_objects/World.h"

#include "scene_objects/Ball.h"
#include "scene_objects/FinitePlane.h"
#include "tests/scene_objects/LayerTest.h"

#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>

using namespace SceneObjectsTest;
using SceneObjects::ApplicationObject;
using SceneObjects::World;

namespace {

class WorldTest : public LayerTest {
protected:
    int countOf(const std::string& event) const {
        return int(std::count(journal.events.begin(), journal.events.end(), event));
    }
    std::vector<std::string> contactsOnly() const {
        std::vector<std::string> contacts;
        for (const std::string& e : journal.events)
            if (e.find("<-") != std::string::npos)
                contacts.push_back(e);
        return contacts;
    }
};

}

TEST_F(WorldTest, CutsElapsedTimeIntoFixedStepsAndCarriesTheRest) {
    struct Case {
        std::vector<float> frames;
        int steps;
        float left;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {{0.025f}, 2, 0.005f},
        {{0.025f, 0.006f}, 3, 0.001f},
        {{0.004f}, 0, 0.004f},
        {{0.004f, 0.004f, 0.004f}, 1, 0.002f},
        // Non-finite or negative frame times count as 0.
        {{-1.0f}, 0, 0},
        {{nan}, 0, 0},
        {{inf}, 0, 0},
        {{0.004f, nan, 0.007f, -0.5f}, 1, 0.001f},
    };
    for (const Case& c : cases) {
        World::setLeftoverTime(0);
        ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO);
        for (float frame : c.frames)
            world->simulationStep(frame);
        EXPECT_EQ(probe->updates, c.steps);
        EXPECT_NEAR(World::getLeftoverTime(), c.left, 1e-6);
        EXPECT_TRUE(std::isfinite(World::getLeftoverTime()));
        world->clear();
    }
}

TEST_F(WorldTest, OneCallRunsAtMostASecondOfStepsAndDropsTheRest) {
    struct Case {
        const char* name;
        float leftover;
        float frame;
        int steps;
        float left;
    };
    const float huge = std::numeric_limits<float>::max();
    const Case cases[] = {
        // Up to the bound the remainder rule holds as for any frame.
        {"half a second", 0, 0.5f, 50, 0},
        {"a second and a half step", 0, 1.005f, 100, 0.005f},
        {"a remainder that reaches the bound", 0.005f, 1.0f, 100, 0.005f},
        // Beyond it, a second of steps and nothing carried.
        {"two seconds", 0, 2.0f, 100, 0},
        {"a remainder that passes the bound", 0.009f, 1.005f, 100, 0},
        {"a day and more", 0, 1e5f, 100, 0},
        {"the largest float", 0.005f, huge, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::setLeftoverTime(c.leftover);
        ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO);
        world->simulationStep(c.frame);
        EXPECT_EQ(probe->updates, c.steps);
        EXPECT_NEAR(World::getLeftoverTime(), c.left, 1e-5);
        // Nothing dropped comes back: the next frame runs its own steps only.
        world->simulationStep(0.02f);
        EXPECT_EQ(probe->updates, c.steps + 2);
        world->clear();
    }
}

TEST_F(WorldTest, NewWorldInheritsTheRemainder) {
    world->simulationStep(0.007f);
    world.reset();
    world = std::make_unique<TestWorld>(headlessSceneManager(), 0);
    ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO);
    world->simulationStep(0.004f);
    EXPECT_EQ(probe->updates, 1);
    EXPECT_NEAR(World::getLeftoverTime(), 0.001f, 1e-6);
}

TEST_F(WorldTest, StepSizeMustBePositiveAndFinite) {
    for (float bad : {0.0f, -0.01f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        world->setSimulationStepSize(bad);
        EXPECT_FLOAT_EQ(world->getSimulationStepSize(), 0.01f);
    }
    world->setSimulationStepSize(0.02f);
    EXPECT_FLOAT_EQ(world->getSimulationStepSize(), 0.02f);
    ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO);
    world->simulationStep(0.05f);
    EXPECT_EQ(probe->updates, 2);
}

TEST_F(WorldTest, RemovalQueuedDuringAStepTakesEffectAfterTheLastStep) {
    ProbeObject* leaving = world->add("a", &journal, {0, 0, 0});
    world->add("b", &journal, {1.5f, 0, 0});
    leaving->onUpdate = [&](ProbeObject* self) {
        if (self->updates == 2)
            world->removeObject(self->getName());
    };
    world->simulationStep(0.05f);  // five steps; the removal is asked for in the second

    EXPECT_EQ(countOf("update:a"), 5);
    EXPECT_EQ(countOf("a<-b"), 5);
    EXPECT_EQ(journal.destroyed, std::vector<std::string>{"a"});
    EXPECT_EQ(world->getObjects().count("a"), 0u);
    EXPECT_EQ(world->getObjects().count("b"), 1u);
}

TEST_F(WorldTest, RemovalHappensEvenWhenNoStepRuns) {
    world->add("a", &journal, Ogre::Vector3::ZERO);
    world->removeObject("a");
    world->removeObject("a");  // twice: removed once
    world->removeObject("nobody");
    world->simulationStep(0.004f);
    EXPECT_EQ(journal.destroyed, std::vector<std::string>{"a"});
    EXPECT_TRUE(world->getObjects().empty());
}

TEST_F(WorldTest, NewerObjectUnderAQueuedNameSurvives) {
    ProbeObject* old = world->add("shot0", &journal, Ogre::Vector3::ZERO);
    ProbeObject* trigger = world->add("z", &journal, {50, 0, 0});
    old->onUpdate = [&](ProbeObject* self) {
        if (self->updates == 1)
            world->removeObject("shot0");
    };
    ProbeObject* newer = nullptr;
    trigger->onUpdate = [&](ProbeObject* self) {
        if (self->updates == 1) {
            // As a factory reusing the name: the old one goes at once, the new one takes its place.
            world->destroyObject("shot0");
            newer = world->add("shot0", &journal, Ogre::Vector3::ZERO);
        }
    };
    world->simulationStep(0.03f);

    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(journal.destroyed, std::vector<std::string>{"shot0"});
    ASSERT_EQ(world->getObjects().count("shot0"), 1u);
    EXPECT_EQ(world->getObjects().at("shot0"), newer);
    // It took part in the remaining steps.
    EXPECT_EQ(newer->updates, 2);
}

TEST_F(WorldTest, CollisionDisabledObjectsAreSkippedButUpdated) {
    world->add("a", &journal, {0, 0, 0});
    ProbeObject* middle = world->add("b", &journal, {0.5f, 0, 0});
    world->add("c", &journal, {1.0f, 0, 0});
    middle->setCollisionEnabled(false);
    world->simulationStep(0.01f);
    EXPECT_EQ(contactsOnly(), (std::vector<std::string>{"a<-c", "c<-a"}));
    EXPECT_EQ(middle->updates, 1);
}

TEST_F(WorldTest, PairsAreTestedOnceInByteWiseNameOrder) {
    // All overlap; static, so no joints, yet every pair is tested and told.
    for (const char* name : {"b", "a", "A", "2", "10"})
        world->add(name, &journal, Ogre::Vector3::ZERO);
    world->simulationStep(0.01f);
    const std::vector<std::string> order{"10", "2", "A", "a", "b"};
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size(); ++j) {
            expected.push_back(order[i] + "<-" + order[j]);
            expected.push_back(order[j] + "<-" + order[i]);
        }
    for (const std::string& name : order)
        expected.push_back("update:" + name);
    EXPECT_EQ(journal.events, expected);
}

TEST_F(WorldTest, ObjectAddedDuringThePassTakesPartWhereItsNameSorts) {
    ProbeObject* a = world->add("a", &journal, Ogre::Vector3::ZERO);
    world->add("c", &journal, Ogre::Vector3::ZERO);
    bool added = false;
    a->onContact = [&](ProbeObject*, ApplicationObject*) {
        if (!added) {
            added = true;
            world->add("b", &journal, Ogre::Vector3::ZERO);
            world->add("0", &journal, Ogre::Vector3::ZERO);  // sorts before: not reached this pass
        }
    };
    world->collideObjects();
    EXPECT_EQ(contactsOnly(), (std::vector<std::string>{"a<-c", "c<-a", "b<-c", "c<-b"}));
}

TEST_F(WorldTest, ObjectMovedByAHandlerIsTestedWhereItNowIs) {
    struct Case {
        const char* moved;
        Ogre::Vector3 to;
        std::vector<std::string> contacts;
    };
    const Case cases[] = {
        // c comes over from far away: the rest of the pass finds it.
        {"c", {0, 0, 0}, {"a<-b", "b<-a", "a<-c", "c<-a", "b<-c", "c<-b"}},
        // a leaves: its remaining pairs find nothing.
        {"a", {100, 0, 0}, {"a<-b", "b<-a", "b<-c", "c<-b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moved);
        journal.events.clear();
        ProbeObject* a = world->add("a", &journal, Ogre::Vector3::ZERO);
        world->add("b", &journal, Ogre::Vector3::ZERO);
        world->add("c", &journal, std::string(c.moved) == "c" ? Ogre::Vector3(100, 0, 0) : Ogre::Vector3::ZERO);
        bool moved = false;
        a->onContact = [&](ProbeObject*, ApplicationObject*) {
            if (!moved) {
                moved = true;
                world->getObjects().at(c.moved)->setPosition(c.to);
            }
        };
        world->collideObjects();
        EXPECT_EQ(contactsOnly(), c.contacts);
        world->clear();
    }
}

TEST_F(WorldTest, ObjectsReplacedDuringThePassesDoNotBreakThem) {
    Journal& log = journal;
    ProbeObject* a = world->add("a", &log, Ogre::Vector3::ZERO);
    world->add("b", &log, Ogre::Vector3::ZERO);
    world->add("c", &log, Ogre::Vector3::ZERO);
    ProbeObject* d = world->add("d", &log, Ogre::Vector3::ZERO);
    int replaced = 0;
    // a's first contact replaces b (the object it is testing against) and a itself.
    // The handlers live in the objects they delete: they copy what they need first.
    a->onContact = [&](ProbeObject*, ApplicationObject* other) {
        TestWorld* w = world.get();
        Journal* l = &log;
        if (replaced++ == 0 && other->getName() == "b") {
            w->destroyObject("b");
            w->add("b", l, Ogre::Vector3::ZERO);
            w->destroyObject("a");
            w->add("a", l, Ogre::Vector3::ZERO);
        }
    };
    // d replaces itself in its update, and adds one after it.
    d->onUpdate = [&](ProbeObject*) {
        TestWorld* w = world.get();
        Journal* l = &log;
        w->destroyObject("d");
        w->add("d", l, Ogre::Vector3::ZERO);
        w->add("e", l, Ogre::Vector3::ZERO);
    };
    world->simulationStep(0.01f);

    EXPECT_EQ(log.destroyed, (std::vector<std::string>{"b", "a", "d"}));
    // The pass went on with the pairs after a: b-c, b-d, c-d.
    const std::vector<std::string> contacts = contactsOnly();
    const std::vector<std::string> expected{"a<-b", "b<-c", "c<-b", "b<-d", "d<-b", "c<-d", "d<-c"};
    EXPECT_EQ(contacts, expected);
    EXPECT_EQ(countOf("update:e"), 1);
    EXPECT_EQ(world->getObjects().size(), 5u);
}

TEST_F(WorldTest, StepDynamicsOfZeroDoesNothing) {
    ProbeObject* a = world->add("a", &journal, {0, 0, 0});
    world->add("b", &journal, {1.5f, 0, 0});
    a->setLinearVelocity(1, 0, 0);
    world->collideObjects();
    ASSERT_EQ(dBodyGetNumJoints(a->rawBody()), 1);

    world->stepDynamics(0);
    world->stepDynamics(-0.01f);
    world->stepDynamics(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(dBodyGetNumJoints(a->rawBody()), 1);
    EXPECT_EQ(a->getPosition(), Ogre::Vector3::ZERO);

    world->stepDynamics(0.01f);
    EXPECT_EQ(dBodyGetNumJoints(a->rawBody()), 0);
    EXPECT_NE(a->getPosition(), Ogre::Vector3::ZERO);
}

TEST_F(WorldTest, BallBouncesOffTheFloor) {
    world->createPlane("ground", 500, 500, {0, -30, 0},
                       Ogre::Quaternion(Ogre::Radian(-Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_X));
    SceneObjects::Ball* ball = world->createBall("ball", 5, {0, -20, 0}, Ogre::Quaternion::IDENTITY);
    ball->setLinearVelocity(0, -100, 0);
    bool wentUp = false;
    float lowest = 0;
    for (int frame = 0; frame < 40 && !wentUp; ++frame) {
        world->simulationStep(0.01f);
        lowest = std::min(lowest, ball->getPosition().y);
        wentUp = ball->getLinearVelocity().y > 0;
    }
    EXPECT_TRUE(wentUp);
    // It never sank through the floor's surface (at -29.5, the box's top) by more than its radius.
    EXPECT_GT(lowest, -30.0f);
}

// Two spheres of radius 1 that overlap by 0.1 along x and close at 20 units a second, one
// 0.01 s step through the collision pass and ODE. What each side brings differs, so a surface
// built from one side alone shows in the velocities: each case is run with the two names
// both ways round, since the object that sorts first runs the contact test.
TEST_F(WorldTest, ContactOfTwoBodiesUsesTheCombinedSurface) {
    struct Side {
        float restitution, threshold, softness, friction;
    };
    struct Case {
        const char* what;
        Side left, right;
        // What the pair must get: the larger bounce, the smaller threshold, the summed
        // softness, the smaller friction.
        float bounce, threshold, softness, friction;
    };
    const float inf = Ogre::Math::POS_INFINITY;
    const Case cases[] = {
        {"larger bounce", {0.3f, 0.1f, 0, inf}, {0.9f, 0.1f, 0, inf}, 0.9f, 0.1f, 0, inf},
        {"bounce of one side only", {0, 0.1f, 0, inf}, {0.6f, 0.1f, 0, inf}, 0.6f, 0.1f, 0, inf},
        // 20 closing is below 50: only the smaller threshold lets the pair bounce.
        {"smaller threshold", {0.8f, 50, 0, inf}, {0.8f, 0.1f, 0, inf}, 0.8f, 0.1f, 0, inf},
        {"no threshold passed", {0.8f, 50, 0, inf}, {0.8f, 30, 0, inf}, 0.8f, 30, 0, inf},
        {"summed softness", {0.5f, 0.1f, 0.004f, inf}, {0.5f, 0.1f, 0.006f, inf}, 0.5f, 0.1f, 0.01f, inf},
        {"softness of one side only", {0.5f, 0.1f, 0, inf}, {0.5f, 0.1f, 0.01f, inf}, 0.5f, 0.1f, 0.01f, inf},
        // The spheres also slide past each other along y: the smaller friction lets them slip.
        {"smaller friction", {0, 0.1f, 0, 0.1f}, {0, 0.1f, 0, 0.5f}, 0, 0.1f, 0, 0.1f},
    };
    const float approach = 20, depth = 0.1f;
    for (const Case& c : cases) {
        for (bool leftFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (leftFirst ? ", left sphere first in name order"
                                                          : ", right sphere first in name order"));
            const bool sliding = c.friction < inf;
            ProbeObject* left = world->add(leftFirst ? "a" : "b", &journal, {-1 + depth / 2, 0, 0});
            ProbeObject* right = world->add(leftFirst ? "b" : "a", &journal, {1 - depth / 2, 0, 0});
            const std::pair<ProbeObject*, Side> sides[] = {{left, c.left}, {right, c.right}};
            for (const auto& [probe, side] : sides) {
                probe->setBounceParameters(side.restitution, side.threshold);
                probe->setSoftness(side.softness);
                probe->setFriction(side.friction);
            }
            left->setLinearVelocity(approach / 2, sliding ? 10 : 0, 0);
            right->setLinearVelocity(-approach / 2, sliding ? -10 : 0, 0);
            world->simulationStep(0.01f);

            // One contact row along x, solved as ODE solves a soft constraint: the separating
            // speed after the step is (hA·c + cfm·u) ÷ (hA + cfm), where u is the speed before
            // (−20), A the row's inverse mass, c the speed the row asks for: the larger of the
            // bounce (when the approach passes the threshold) and the depth correction
            // (ERP × depth ÷ step), and cfm the softness, or the world's own when there is none.
            const double h = 0.01;
            const double inverseMass = 1 / left->getMass().mass + 1 / right->getMass().mass;
            const double u = -approach;
            const double correction = dWorldGetERP(world->getPhysicsWorld()) / h * depth;
            const double bounced = approach > c.threshold ? c.bounce * approach : 0;
            const double wanted = std::max(correction, bounced);
            const double cfm = c.softness > 0 ? c.softness : dWorldGetCFM(world->getPhysicsWorld());
            const double separating = (h * inverseMass * wanted + cfm * u) / (h * inverseMass + cfm);
            EXPECT_NEAR(right->getLinearVelocity().x - left->getLinearVelocity().x, separating, 1e-3)
                << std::setprecision(3) << "separating speed: the pair's surface must have bounce "
                << c.bounce << ", threshold " << c.threshold << " and softness " << c.softness;

            if (sliding) {
                // Slipping, the friction impulse is the friction times the normal impulse.
                const Ogre::Real normal = left->getLinearVelocity().x - approach / 2;
                const Ogre::Real along = left->getLinearVelocity().y - 10;
                EXPECT_NEAR(std::fabs(along / normal), c.friction, 1e-3)
                    << std::setprecision(3) << "slip: the pair's surface must have friction " << c.friction;
            }
            world->clear();
        }
    }
}

TEST_F(WorldTest, DeletingTheWorldDeletesObjectsAndJointsAndDropsPendingNames) {
    ProbeObject* a = world->add("a", &journal, {0, 0, 0});
    ProbeObject* b = world->add("b", &journal, {5, 0, 0});
    a->setDynamicsEnabled(true, false);
    b->setDynamicsEnabled(true, false);
    world->createJoint("j", SceneObjects::kBallJoint, a, b);
    world->removeObject("a");
    world.reset();
    EXPECT_EQ(journal.destroyed, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(World::getSingletonPtr(), nullptr);
    EXPECT_FALSE(headlessSceneManager()->hasSceneNode("a"));
}

TEST_F(WorldTest, WorldIsTheSingletonWhileItLives) {
    EXPECT_EQ(World::getSingletonPtr(), world.get());
    EXPECT_EQ(&World::getSingleton(), world.get());
    EXPECT_EQ(world->getGravity(), Ogre::Vector3::ZERO);
    world->setGravity({0, -9.8f, 0});
    dVector3 g;
    dWorldGetGravity(world->getPhysicsWorld(), g);
    EXPECT_NEAR(g[1], -9.8, 1e-5);
    EXPECT_NEAR(dWorldGetCFM(world->getPhysicsWorld()), 1e-5, 1e-12);

    // A non-finite gravity would reach every body; it is refused and the last one kept.
    world->setGravity({0, std::numeric_limits<float>::quiet_NaN(), 0});
    world->setGravity({std::numeric_limits<float>::infinity(), 0, 0});
    EXPECT_EQ(world->getGravity(), Ogre::Vector3(0, -9.8f, 0));
    dWorldGetGravity(world->getPhysicsWorld(), g);
    EXPECT_NEAR(g[1], -9.8, 1e-5);
    EXPECT_EQ(g[0], 0);
}

TEST_F(WorldTest, EveryWorldTypeIsAccepted) {
    for (SceneObjects::WorldType type : {1, 7}) {
        world.reset();
        world = std::make_unique<TestWorld>(headlessSceneManager(), type);
        EXPECT_EQ(World::getSingletonPtr(), world.get());
    }
}

TEST_F(WorldTest, CreateOperationsPlaceAndRegister) {
    const Ogre::Quaternion turn(Ogre::Degree(45), Ogre::Vector3::UNIT_Y);
    SceneObjects::Ball* ball = world->createBall("ball", 2, {1, 2, 3}, turn);
    EXPECT_EQ(world->getObjects().at("ball"), ball);
    EXPECT_EQ(ball->getPosition(), Ogre::Vector3(1, 2, 3));
    EXPECT_TRUE(ball->getOrientation().equals(turn, Ogre::Degree(0.01f)));
    EXPECT_EQ(SceneObjects::toOgre(dGeomGetPosition(ball->getCollisionProxies().front())),
              Ogre::Vector3(1, 2, 3));
    // A name in use fails in the set-up, before anything is registered.
    EXPECT_THROW(world->createBall("ball", 3, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY),
                 Ogre::Exception);
    EXPECT_EQ(world->getObjects().at("ball"), ball);
    EXPECT_EQ(world->getObjects().size(), 1u);
}
