/*
 * Exercises the scene-object base class against a live test world, an ODE body and its collision
 * proxies. Each test adds probe objects through the fixture's world, acts on them, and checks the
 * result in three places: the journal of collision and destruction events, the raw ODE body and
 * geoms, and the Ogre node. Tests of the rest rule first inject a fake clock with setRestClock,
 * because the timer is compared against that clock's milliseconds. Tests that loop over cases
 * empty the contact joint group and clear the world at the end of each pass so the next case
 * starts bare.
 */
#include "scene_objects/ApplicationObject.h"

#include "scene_objects/Ball.h"
#include "scene_objects/OdeConvert.h"

#include "tests/scene_objects/LayerTest.h"

#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

using namespace SceneObjectsTest;
using SceneObjects::ApplicationObject;

namespace {

// Takes the world, the journal and the headless scene manager from LayerTest; it adds nothing of
// its own.
class ApplicationObjectTest : public LayerTest {};

// The contact joints tying a body, and the body on the other side of each.
std::vector<dBodyID> jointPartners(dBodyID body) {
    std::vector<dBodyID> partners;
    for (int i = 0; i < dBodyGetNumJoints(body); ++i) {
        dJointID joint = dBodyGetJoint(body, i);
        // ODE gives 0 as the body on a side tied to the static environment, so a null entry means
        // the joint ties this body to the world itself.
        partners.push_back(dJointGetBody(joint, 0) == body ? dJointGetBody(joint, 1) : dJointGetBody(joint, 0));
    }
    return partners;
}

}

TEST_F(ApplicationObjectTest, NewObjectHasTheDocumentedDefaults) {
    ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO);
    EXPECT_EQ(probe->getTypeName(), "undef");
    EXPECT_EQ(probe->getTypeID(), 0);
    EXPECT_TRUE(probe->isCollisionEnabled());
    EXPECT_FALSE(probe->isDynamicsEnabled());
    EXPECT_EQ(probe->getBody(), nullptr);
    EXPECT_FLOAT_EQ(probe->getBounceRestitution(), 0);
    EXPECT_FLOAT_EQ(probe->getBounceVelocityThreshold(), 0.1f);
    EXPECT_FLOAT_EQ(probe->getSoftness(), 0);
    // Friction starts at the largest finite float, the same value that setFriction stores for
    // infinity.
    EXPECT_EQ(probe->getFriction(), 3.4028235e38f);
    EXPECT_FLOAT_EQ(probe->linearRestThreshold(), 1);
    EXPECT_FLOAT_EQ(probe->angularRestThreshold(), 1);
    // The default delay is 3000 ms, which is why the rest tests below expect the timer at the
    // observed time plus 3000.
    EXPECT_FLOAT_EQ(probe->restDelayMs(), 3000);
    EXPECT_FLOAT_EQ(probe->restTimerMs(), 0);
    EXPECT_FALSE(world->isInDynamicsSet(probe));
}

TEST_F(ApplicationObjectTest, InfiniteFrictionIsStoredAsTheLargestFloat) {
    ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO);
    probe->setFriction(Ogre::Math::POS_INFINITY);
    EXPECT_EQ(probe->getFriction(), FLT_MAX);
    EXPECT_FALSE(std::isinf(probe->getFriction()));
    probe->setFriction(2.5f);
    EXPECT_EQ(probe->getFriction(), 2.5f);
}

TEST_F(ApplicationObjectTest, ContactJointOnlyWhenOneSideIsDynamic) {
    struct Case {
        bool firstDynamic, secondDynamic;
    };
    // Every pairing of static and dynamic sides is tried, so the joint rule is checked in all four
    // states.
    const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        ProbeObject* a = world->add("a", &journal, {0, 0, 0});
        // 1.5 apart the default proxies overlap; SeparateObjectsDoNotTouch shows that 2.5 apart
        // they do not.
        ProbeObject* b = world->add("b", &journal, {1.5f, 0, 0});
        if (c.firstDynamic)
            a->setDynamicsEnabled(true, false);
        if (c.secondDynamic)
            b->setDynamicsEnabled(true, false);
        // Enabling dynamics can log events, so they are dropped here and only the collision is
        // compared.
        journal.events.clear();

        EXPECT_TRUE(a->testCollide(b));

        // Both are told, the testing object first, whatever the dynamics.
        EXPECT_EQ(journal.events, (std::vector<std::string>{"a<-b", "b<-a"}));
        const std::vector<dBodyID> ofA = jointPartners(a->rawBody());
        const std::vector<dBodyID> ofB = jointPartners(b->rawBody());
        if (!c.firstDynamic && !c.secondDynamic) {
            EXPECT_TRUE(ofA.empty());
            EXPECT_TRUE(ofB.empty());
        } else if (c.firstDynamic && c.secondDynamic) {
            // Only a's list is checked here: a single joint that names b as its partner.
            EXPECT_EQ(ofA, std::vector<dBodyID>{b->rawBody()});
        } else if (c.firstDynamic) {
            // The static side is the environment.
            EXPECT_EQ(ofA, std::vector<dBodyID>{nullptr});
            EXPECT_TRUE(ofB.empty());
        } else {
            EXPECT_TRUE(ofA.empty());
            EXPECT_EQ(ofB, std::vector<dBodyID>{nullptr});
        }
        // The joints are emptied before the world is cleared, so no joint from this case is left
        // tied to a body when the next case begins.
        dJointGroupEmpty(world->getContactJointGroup());
        world->clear();
    }
}

TEST_F(ApplicationObjectTest, SeparateObjectsDoNotTouch) {
    ProbeObject* a = world->add("a", &journal, {0, 0, 0});
    ProbeObject* b = world->add("b", &journal, {2.5f, 0, 0});
    a->setDynamicsEnabled(true, false);
    EXPECT_FALSE(a->testCollide(b));
    EXPECT_TRUE(journal.events.empty());
    // A failed test leaves no contact joint on the body, even though it is dynamic.
    EXPECT_EQ(dBodyGetNumJoints(a->rawBody()), 0);
}

TEST_F(ApplicationObjectTest, EveryTouchingProxyPairIsReportedInListOrder) {
    // a's proxies have radii 1 and 2, b's 1 and 1.2, 2.5 apart: only a's second proxy reaches,
    // first b's first (depth 0.5), then b's second (depth 0.7).
    ProbeObject* a = world->add("a", &journal, {0, 0, 0}, {1.0f, 2.0f});
    ProbeObject* b = world->add("b", &journal, {2.5f, 0, 0}, {1.0f, 1.2f});
    EXPECT_TRUE(a->testCollide(b));
    // Each touching proxy pair tells both objects, testing side first, so two pairs give four
    // events. a's radius-2 proxy reaches x = 2; b's proxies start at 2.5 - 1 = 1.5 and 2.5 - 1.2 =
    // 1.3, giving depths 0.5 and 0.7. a's radius-1 proxy ends at 1 and touches neither.
    EXPECT_EQ(journal.events, (std::vector<std::string>{"a<-b", "b<-a", "a<-b", "b<-a"}));
    ASSERT_EQ(journal.depths.size(), 4u);
    EXPECT_NEAR(journal.depths[0], 0.5f, 1e-5);
    EXPECT_NEAR(journal.depths[1], 0.5f, 1e-5);
    EXPECT_NEAR(journal.depths[2], 0.7f, 1e-5);
    EXPECT_NEAR(journal.depths[3], 0.7f, 1e-5);
}

namespace {
// Records the contact normal of every collision it is told about into a vector shared by both
// objects, so the order of arrival can be checked.
class NormalProbe : public ProbeObject {
public:
    // No journal is given, because this override takes over the reporting.
    NormalProbe(const std::string& n, std::vector<Ogre::Vector3>* out) : ProbeObject(n, nullptr), seen(out) {}
    using ProbeObject::notifyCollided;
    void notifyCollided(ApplicationObject*, const SceneObjects::ContactInfo& contact) override {
        seen->push_back(contact.normal);
    }
    std::vector<Ogre::Vector3>* seen;
};
}

TEST_F(ApplicationObjectTest, BothObjectsReceiveTheSameUnreversedNormal) {
    std::vector<Ogre::Vector3> normals;
    auto* first = new NormalProbe("a", &normals);
    auto* second = new NormalProbe("b", &normals);
    world->registerObject("a", first);
    world->registerObject("b", second);
    // b is placed 1.5 along +x after registration, so the normal between them lies along the x
    // axis.
    second->setPosition(1.5f, 0, 0);
    ASSERT_TRUE(first->testCollide(second));
    ASSERT_EQ(normals.size(), 2u);
    // Both objects get the normal exactly as the test produced it; neither side receives a flipped
    // copy.
    EXPECT_EQ(normals[0], normals[1]);
    // Moving the testing object along the normal separates the pair.
    EXPECT_LT(normals[0].x, -0.99f);
}

TEST_F(ApplicationObjectTest, RestingRuleWithInjectedClock) {
    // The rest timer reads this fake clock from now on, so FakeClock::now stands in for elapsed
    // milliseconds.
    ApplicationObject::setRestClock(&FakeClock::read);
    ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO);
    // Squared speed equal to the threshold counts as resting.
    probe->setLinearVelocity(1, 0, 0);
    ASSERT_TRUE(probe->dynamicsFlag());

    // The first still reading at t = 1000 starts the timer at 1000 + 3000 = 4000.
    FakeClock::now = 1000;
    probe->updateFromBody();
    EXPECT_FLOAT_EQ(probe->restTimerMs(), 4000);

    // The body sleeps only once the clock is strictly past the timer.
    FakeClock::now = 4000;  // equal to the time set: not yet
    probe->updateFromBody();
    EXPECT_TRUE(probe->dynamicsFlag());
    EXPECT_FLOAT_EQ(probe->restTimerMs(), 4000);

    // At 4001 > 4000 the body sleeps: ODE disables it and the dynamics flag drops. The reenable
    // flag is set, the object still counts as dynamic and stays in the world's set, and the timer
    // is cleared.
    FakeClock::now = 4001;
    probe->updateFromBody();
    EXPECT_FALSE(probe->dynamicsFlag());
    EXPECT_TRUE(probe->reenableFlag());
    EXPECT_TRUE(probe->isDynamicsEnabled());
    EXPECT_TRUE(world->isInDynamicsSet(probe));
    EXPECT_EQ(dBodyIsEnabled(probe->rawBody()), 0);
    EXPECT_FLOAT_EQ(probe->restTimerMs(), 0);
}

TEST_F(ApplicationObjectTest, MovingOnceStopsTheRestTimerAndTheNextRestStartsAfresh) {
    ApplicationObject::setRestClock(&FakeClock::read);
    ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO);
    // Squared speed 0.25 is under the threshold 1, so the timer starts at 100 + 3000 = 3100.
    probe->setLinearVelocity(0.5f, 0, 0);
    FakeClock::now = 100;
    probe->updateFromBody();
    EXPECT_FLOAT_EQ(probe->restTimerMs(), 3100);

    dBodySetLinearVel(probe->rawBody(), 2, 0, 0);  // squared speed 4 > 1
    FakeClock::now = 3200;
    // At 3200 the timer has passed, yet the body moves too fast, so the timer is cleared and the
    // body stays awake. A moving reading wins over an expired timer.
    probe->updateFromBody();
    EXPECT_FLOAT_EQ(probe->restTimerMs(), 0);
    EXPECT_TRUE(probe->dynamicsFlag());

    dBodySetLinearVel(probe->rawBody(), 0, 0, 0);
    dBodySetAngularVel(probe->rawBody(), 0, 1.5f, 0);  // angular too high
    // Angular speed 1.5 gives a square of 2.25, above the angular threshold of 1, which by itself
    // is enough to keep the timer off.
    probe->updateFromBody();
    EXPECT_FLOAT_EQ(probe->restTimerMs(), 0);

    dBodySetAngularVel(probe->rawBody(), 0, 0, 0);
    FakeClock::now = 5000;
    // A still reading after any moving one starts over: 5000 + 3000 = 8000, not the old 3100.
    probe->updateFromBody();
    EXPECT_FLOAT_EQ(probe->restTimerMs(), 8000);
}

TEST_F(ApplicationObjectTest, ZeroDelayNeverSleeps) {
    ApplicationObject::setRestClock(&FakeClock::read);
    ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO);
    // With a delay of 0 the timer is never started, even after 100000000 ms of stillness.
    probe->setAutoDisableThresholds(1, 1, 0);
    EXPECT_FLOAT_EQ(probe->restDelayMs(), 0);
    probe->setLinearVelocity(0, 0, 0);
    for (unsigned long t : {10ul, 100000ul, 100000000ul}) {
        FakeClock::now = t;
        probe->updateFromBody();
        EXPECT_TRUE(probe->dynamicsFlag());
        EXPECT_FLOAT_EQ(probe->restTimerMs(), 0);
    }
}

TEST_F(ApplicationObjectTest, ThresholdsAndDelayAreSetTogether) {
    ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO);
    // The delay is given in seconds and stored in milliseconds, so 1.5 becomes 1500.
    probe->setAutoDisableThresholds(0.25f, 4, 1.5f);
    EXPECT_FLOAT_EQ(probe->linearRestThreshold(), 0.25f);
    EXPECT_FLOAT_EQ(probe->angularRestThreshold(), 4);
    EXPECT_FLOAT_EQ(probe->restDelayMs(), 1500);
}

TEST_F(ApplicationObjectTest, SleepingBodyWakesWhenAContactTiesItToAMovingOne) {
    ApplicationObject::setRestClock(&FakeClock::read);
    ProbeObject* sleeper = world->add("a", &journal, {0, 0, 0});
    ProbeObject* mover = world->add("b", &journal, {1.9f, 0, 0});
    // Asleep by hand: dynamics off with the reenable flag on, so ODE disables the body while it
    // stays in the simulation.
    sleeper->setDynamicsEnabled(false, true);
    ASSERT_EQ(dBodyIsEnabled(sleeper->rawBody()), 0);
    mover->setLinearVelocity(-5, 0, 0);

    // In this step the mover touches the sleeper, the contact ties the two bodies together, and
    // the sleeper is woken and pushed toward -x.
    world->simulationStep(0.01f);
    EXPECT_NE(dBodyIsEnabled(sleeper->rawBody()), 0);
    EXPECT_TRUE(sleeper->dynamicsFlag());
    EXPECT_LT(sleeper->getPosition().x, 0);
}

TEST_F(ApplicationObjectTest, DisablingABodyDropsThePushItHadStored) {
    ApplicationObject::setRestClock(&FakeClock::read);
    struct Case {
        const char* what;
        std::function<void(ProbeObject*)> disable;
    };
    // Three ways to disable a body: the rest rule at 4001 after a still reading at 1000, sleeping
    // by hand, and going fully static.
    const Case cases[] = {
        {"the rest rule", [](ProbeObject* p) {
             p->setLinearVelocity(0, 0, 0);
             FakeClock::now = 1000;
             p->updateFromBody();
             FakeClock::now = 4001;
             p->updateFromBody();
         }},
        {"asleep by hand", [](ProbeObject* p) { p->setDynamicsEnabled(false, true); }},
        {"static", [](ProbeObject* p) { p->setDynamicsEnabled(false, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO);
        probe->setDynamicsEnabled(true, false);
        // The push at the body's centre gives force (5,6,7) and no extra torque; the disabling
        // step must then wipe it.
        probe->addForceWorldSpace(5, 6, 7, 0, 0, 0);
        probe->addTorqueWorldSpace(1, 2, 3);
        c.disable(probe);
        ASSERT_EQ(dBodyIsEnabled(probe->rawBody()), 0);
        EXPECT_EQ(SceneObjects::toOgre(dBodyGetForce(probe->rawBody())), Ogre::Vector3::ZERO);
        EXPECT_EQ(SceneObjects::toOgre(dBodyGetTorque(probe->rawBody())), Ogre::Vector3::ZERO);

        // Nothing is taken while ODE has the body disabled, in either frame.
        probe->addForce(1, 0, 0, 0, 1, 0);
        probe->addForceWorldSpace(Ogre::Vector3(0, 1, 0), Ogre::Vector3(1, 0, 0));
        probe->addTorque(0, 0, 1);
        probe->addTorqueWorldSpace(Ogre::Vector3(1, 0, 0));
        EXPECT_EQ(SceneObjects::toOgre(dBodyGetForce(probe->rawBody())), Ogre::Vector3::ZERO);
        EXPECT_EQ(SceneObjects::toOgre(dBodyGetTorque(probe->rawBody())), Ogre::Vector3::ZERO);

        // Switched on again, it takes pushes as before.
        probe->setDynamicsEnabled(true, false);
        probe->addForceWorldSpace(0, 2, 0, 0, 0, 0);
        EXPECT_EQ(SceneObjects::toOgre(dBodyGetForce(probe->rawBody())), Ogre::Vector3(0, 2, 0));
        world->clear();
    }
}

// An owner that holds its body near y = 0 with a damped spring, as the actors do, and turns it
// with a small steady torque. It rests while it still swings slowly, away from the rest point,
// so that its pushes do not cancel out while it sleeps.
TEST_F(ApplicationObjectTest, BodyWokenAfterALongSleepMovesAsIfItHadNeverBeenPushedAsleep) {
    static unsigned long clockMs = 0;
    // This run's clock is a local counter advanced 10 ms per step, so sleep times follow the step
    // count.
    ApplicationObject::setRestClock([] { return clockMs; });
    struct Motion {
        bool slept = false;
        Ogre::Vector3 linear, angular, position;
    };
    auto play = [&](bool pushWhileDisabled, int stepsAsleep) {
        Motion seen;
        // The old world is destroyed first and the leftover time is reset, because setLeftoverTime
        // is static and would otherwise carry over between runs that must start identically.
        world.reset();
        SceneObjects::World::setLeftoverTime(0);
        world = std::make_unique<TestWorld>(headlessSceneManager(), 0);
        clockMs = 0;
        ProbeObject* sleeper = world->add("a", &journal, {0, 5, 0});
        sleeper->setDynamicsEnabled(true, false);
        // The hook pulls the body toward y = 0 with a spring damped by its velocity, applied at
        // its centre, and adds a steady torque about y. Without pushWhileDisabled it skips both
        // while ODE has the body disabled, which gives the reference run.
        sleeper->onUpdate = [pushWhileDisabled](ProbeObject* self) {
            if (!pushWhileDisabled && !dBodyIsEnabled(self->rawBody()))
                return;
            const Ogre::Vector3 position = self->getPosition();
            const Ogre::Vector3 velocity = self->getLinearVelocity();
            self->addForceWorldSpace(-velocity - Ogre::Vector3(0, position.y, 0), position);
            self->addTorqueWorldSpace(0, 0.01f, 0);
        };
        auto step = [&] {
            clockMs += 10;
            world->simulationStep(0.01f);
        };
        // The run steps for at most 6000 steps (60 s on the clock), stopping as soon as the rest
        // rule disables the body.
        for (int i = 0; i < 6000 && dBodyIsEnabled(sleeper->rawBody()); ++i)
            step();
        seen.slept = !dBodyIsEnabled(sleeper->rawBody());
        // 12000 steps of 10 ms make the two minutes spent asleep in the second case.
        for (int i = 0; i < stepsAsleep; ++i)
            step();
        EXPECT_EQ(dBodyIsEnabled(sleeper->rawBody()), 0);
        // Even when the hook kept pushing during the sleep, the disabled body holds no force or
        // torque.
        EXPECT_EQ(SceneObjects::toOgre(dBodyGetForce(sleeper->rawBody())), Ogre::Vector3::ZERO);
        EXPECT_EQ(SceneObjects::toOgre(dBodyGetTorque(sleeper->rawBody())), Ogre::Vector3::ZERO);

        // A body from the side wakes it in the next step.
        ProbeObject* mover = world->add("b", &journal, sleeper->getPosition() + Ogre::Vector3(1.9f, 0, 0));
        mover->setLinearVelocity(-5, 0, 0);
        step();
        EXPECT_NE(dBodyIsEnabled(sleeper->rawBody()), 0);
        // Velocities are read right after the waking step; the position is read one step later, so
        // any stored push would show as a shift.
        seen.linear = sleeper->getLinearVelocity();
        seen.angular = sleeper->getAngularVelocity();
        step();
        seen.position = sleeper->getPosition();
        return seen;
    };
    // The reference run never pushes while asleep; the runs that do push must match it on every
    // axis to 1e-5, after no sleep and after two minutes, so pushes neither build up nor leak out
    // at waking.
    const Motion unpushed = play(false, 12000);
    ASSERT_TRUE(unpushed.slept);
    struct Case {
        const char* what;
        int stepsAsleep;
    };
    for (const Case& c : {Case{"woken at once", 0}, Case{"woken after two minutes", 12000}}) {
        SCOPED_TRACE(c.what);
        const Motion pushed = play(true, c.stepsAsleep);
        ASSERT_TRUE(pushed.slept);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(pushed.linear[axis], unpushed.linear[axis], 1e-5f) << "axis " << axis;
            EXPECT_NEAR(pushed.angular[axis], unpushed.angular[axis], 1e-5f) << "axis " << axis;
            EXPECT_NEAR(pushed.position[axis], unpushed.position[axis], 1e-5f) << "axis " << axis;
        }
    }
}

TEST_F(ApplicationObjectTest, VelocitySetterPushesAStaticObject) {
    ProbeObject* probe = world->add("probe", &journal, {5, 0, 0});
    ASSERT_FALSE(probe->isDynamicsEnabled());
    // On a static object the setter turns dynamics on and moves the body onto the node before
    // applying the velocity.
    probe->setLinearVelocity(10, 0, 0);

    EXPECT_TRUE(probe->dynamicsFlag());
    EXPECT_TRUE(probe->reenableFlag());
    EXPECT_TRUE(world->isInDynamicsSet(probe));
    // The body jumped to the node; the velocity just set stays.
    EXPECT_EQ(probe->toOgreBodyPosition(), Ogre::Vector3(5, 0, 0));
    EXPECT_EQ(probe->getLinearVelocity(), Ogre::Vector3(10, 0, 0));

    world->simulationStep(0.01f);
    // One 0.01 s step at 10 units/s moves it from x = 5 to 5.1.
    EXPECT_NEAR(probe->getPosition().x, 5.1f, 1e-4);
}

TEST_F(ApplicationObjectTest, AngularVelocitySetterAlsoArmsReenabling) {
    ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO);
    probe->setDynamicsEnabled(true, false);
    probe->setAngularVelocity(0, 2, 0);
    EXPECT_TRUE(probe->reenableFlag());
    EXPECT_EQ(probe->getAngularVelocity(), Ogre::Vector3(0, 2, 0));
}

TEST_F(ApplicationObjectTest, StaticObjectMovesNodeAndProxiesOnlyUntilDynamicsSwitchOn) {
    ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO);
    // While static, the node and proxy move but the body stays at the origin.
    probe->setPosition(3, 4, 5);
    const dReal* proxy = dGeomGetPosition(probe->getCollisionProxies().front());
    EXPECT_EQ(SceneObjects::toOgre(proxy), Ogre::Vector3(3, 4, 5));
    EXPECT_EQ(probe->toOgreBodyPosition(), Ogre::Vector3::ZERO);

    // Switching dynamics on snaps the body to the node; after that, setPosition moves the body as
    // well.
    probe->setDynamicsEnabled(true, false);
    EXPECT_EQ(probe->toOgreBodyPosition(), Ogre::Vector3(3, 4, 5));
    probe->setPosition(1, 1, 1);
    EXPECT_EQ(probe->toOgreBodyPosition(), Ogre::Vector3(1, 1, 1));
}

TEST_F(ApplicationObjectTest, TurningActsInTheObjectsOwnFrame) {
    ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO);
    probe->yaw(Ogre::Degree(90));
    probe->translate(0, 0, 1);  // local +z is world +x after a quarter turn about y
    EXPECT_NEAR(probe->getPosition().x, 1, 1e-5);
    EXPECT_NEAR(probe->getPosition().z, 0, 1e-5);
    probe->pitch(Ogre::Degree(90));
    const Ogre::Vector3 localY = probe->getOrientation() * Ogre::Vector3::UNIT_Y;
    // After the yaw, local x points along -z; pitching 90 degrees about it turns local y onto
    // world +x.
    EXPECT_NEAR(localY.x, 1, 1e-5);  // pitched about its own x, which now points along -z
    // The proxy follows the node.
    const dReal* r = dGeomGetRotation(probe->getCollisionProxies().front());
    Ogre::Matrix3 m;
    probe->getOrientation().ToRotationMatrix(m);
    // ODE stores rotation in rows of four, so entry (i, j) is r[i * 4 + j]; it is compared with
    // Ogre's m[i][j].
    EXPECT_NEAR(r[0 * 4 + 1], m[0][1], 1e-5);
    EXPECT_NEAR(r[2 * 4 + 0], m[2][0], 1e-5);
}

TEST_F(ApplicationObjectTest, ZeroOrNonFiniteQuaternionIsRefused) {
    ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO);
    probe->setDynamicsEnabled(true, false);
    const Ogre::Quaternion turned(Ogre::Degree(30), Ogre::Vector3::UNIT_Y);
    probe->setOrientation(turned);
    // A quaternion whose length overflows a float comes out of Ogre's normalising as zero.
    for (const Ogre::Quaternion& bad : {Ogre::Quaternion(0, 0, 0, 0), Ogre::Quaternion(NAN, 0, 0, 1),
                                        Ogre::Quaternion(1e20f, 0, 0, 0)}) {
        probe->setOrientation(bad);
        // Each refused quaternion leaves the 30 degree turn in place on both the node and the
        // body.
        EXPECT_TRUE(probe->getOrientation().equals(turned, Ogre::Degree(0.01f)));
        const dReal* q = dBodyGetQuaternion(probe->rawBody());
        // ODE keeps w first in its quaternion.
        EXPECT_NEAR(q[0], turned.w, 1e-5);
    }
}

TEST_F(ApplicationObjectTest, NonFiniteMovesAndPushesAreRefused) {
    // Each of these would put a NaN into the body or its proxy, and ODE aborts on the next step
    // that turns the body or ties it into a contact.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void(ApplicationObject*)> act;
    };
    const Case cases[] = {
        {"position", [&](ApplicationObject* o) { o->setPosition(nan, 0, 0); }},
        {"position vector", [&](ApplicationObject* o) { o->setPosition(Ogre::Vector3(0, inf, 0)); }},
        {"translation", [&](ApplicationObject* o) { o->translateWorldSpace(0, 0, nan); }},
        {"linear velocity", [&](ApplicationObject* o) { o->setLinearVelocity(nan, 0, 0); }},
        {"angular velocity", [&](ApplicationObject* o) { o->setAngularVelocity(Ogre::Vector3(0, inf, 0)); }},
        {"force", [&](ApplicationObject* o) { o->addForce(nan, 0, 0, 0, 0, 0); }},
        {"force point", [&](ApplicationObject* o) { o->addForce(Ogre::Vector3::UNIT_X, Ogre::Vector3(0, nan, 0)); }},
        {"world force", [&](ApplicationObject* o) { o->addForceWorldSpace(0, inf, 0, 0, 0, 0); }},
        {"world force point", [&](ApplicationObject* o) { o->addForceWorldSpace(1, 0, 0, nan, 0, 0); }},
        {"torque", [&](ApplicationObject* o) { o->addTorque(Ogre::Vector3(nan, 0, 0)); }},
        {"world torque", [&](ApplicationObject* o) { o->addTorqueWorldSpace(0, 0, inf); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeObject* probe = world->add("probe", &journal, {0, 0, 0});
        ProbeObject* other = world->add("other", &journal, {1.5f, 0, 0});
        // The probe becomes dynamic with a known velocity of (1,0,0); the other body, 1.5 away, is
        // dynamic so the step makes a contact.
        probe->setLinearVelocity(1, 0, 0);
        other->setDynamicsEnabled(true, false);

        c.act(probe);
        // The node, body, proxy, velocities and stored force and torque all keep their earlier
        // values.
        EXPECT_EQ(probe->getPosition(), Ogre::Vector3::ZERO);
        EXPECT_EQ(probe->toOgreBodyPosition(), Ogre::Vector3::ZERO);
        EXPECT_EQ(SceneObjects::toOgre(dGeomGetPosition(probe->getCollisionProxies().front())), Ogre::Vector3::ZERO);
        EXPECT_EQ(probe->getLinearVelocity(), Ogre::Vector3(1, 0, 0));
        EXPECT_EQ(probe->getAngularVelocity(), Ogre::Vector3::ZERO);
        EXPECT_EQ(SceneObjects::toOgre(dBodyGetForce(probe->rawBody())), Ogre::Vector3::ZERO);
        EXPECT_EQ(SceneObjects::toOgre(dBodyGetTorque(probe->rawBody())), Ogre::Vector3::ZERO);
        // Touching the other one and stepping stays alive.
        world->simulationStep(0.02f);
        EXPECT_TRUE(SceneObjects::isFinite(probe->getPosition()));
        world->clear();
    }
}

TEST_F(ApplicationObjectTest, BadMassesAreRefusedAndTheLastMassKept) {
    ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO);
    probe->setMassSphere(2, 1);
    const double kept = probe->getMass().mass;
    // Sphere mass is density times 4/3 pi r^3: 2 * 4.18879 = 8.37758.
    ASSERT_NEAR(kept, 2 * 4.0 / 3.0 * M_PI, 1e-4);

    Ogre::Matrix3 notPositive = Ogre::Matrix3::IDENTITY;
    notPositive[1][1] = -1;
    // Each attempt is refused and the last good mass stays; a zero quaternion, a centre of mass
    // off the body origin and a non-positive inertia are refused alongside negative, zero and NaN
    // sizes.
    const std::vector<std::function<void()>> refused = {
        [&] { probe->setMassSphere(-1, 1); },
        [&] { probe->setMassSphere(1, -1); },
        [&] { probe->setMassSphere(-1, -1); },  // a positive product of two negatives
        [&] { probe->setMassSphere(1, 0); },
        [&] { probe->setMassSphere(NAN, 1); },
        [&] { probe->setMassBox(1, {1, -2, 1}, Ogre::Quaternion::IDENTITY); },
        [&] { probe->setMassBox(1, {1, 1, 1}, Ogre::Quaternion(0, 0, 0, 0)); },
        [&] { probe->setMassCapsule(1, -1, 1, Ogre::Quaternion::IDENTITY); },
        [&] { probe->setMassDirect(0, Ogre::Vector3::ZERO, Ogre::Matrix3::IDENTITY); },
        [&] { probe->setMassDirect(1, {0.5f, 0, 0}, Ogre::Matrix3::IDENTITY); },
        [&] { probe->setMassDirect(1, Ogre::Vector3::ZERO, notPositive); },
    };
    for (const auto& attempt : refused) {
        attempt();
        EXPECT_NEAR(probe->getMass().mass, kept, 1e-9);
    }
}

TEST_F(ApplicationObjectTest, MassHelpersGiveTheBodyTheirMass) {
    ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO);
    dMass seen;
    probe->setMassBox(0.5f, {2, 3, 4}, Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z));
    dBodyGetMass(probe->rawBody(), &seen);
    // Density 0.5 times volume 2 * 3 * 4 = 24 gives mass 12.
    EXPECT_NEAR(seen.mass, 0.5 * 24, 1e-6);
    // A quarter turn about z swaps the x and y moments: Ixx = m (z^2 + x^2) / 12 after it.
    EXPECT_NEAR(seen.I[0], 12 * (16 + 4) / 12.0, 1e-4);

    probe->setMassCapsule(1, 2, 1, Ogre::Quaternion::IDENTITY);
    dBodyGetMass(probe->rawBody(), &seen);
    // Density 1 times a capsule of radius 1 and length 2: pi * 1 * 2 + 4/3 pi.
    EXPECT_NEAR(seen.mass, M_PI * (2 + 4.0 / 3.0), 1e-4);

    Ogre::Matrix3 inertia(2, 0, 0, 0, 3, 0, 0, 0, 4);
    probe->setMassDirect(7, Ogre::Vector3::ZERO, inertia);
    dBodyGetMass(probe->rawBody(), &seen);
    EXPECT_NEAR(seen.mass, 7, 1e-9);
    // ODE's inertia matrix is stored in rows of four, so I[5] is the (1,1) moment, which was set
    // to 3.
    EXPECT_NEAR(seen.I[5], 3, 1e-9);
}

TEST_F(ApplicationObjectTest, ObjectWithoutBodyIgnoresBodyOperations) {
    // The last argument builds the probe without a body, so every body call below has nothing to
    // act on.
    ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO, {1.0f}, false);
    probe->setMassSphere(1, 1);
    probe->addForce(1, 0, 0, 0, 0, 0);
    probe->addTorqueWorldSpace(1, 0, 0);
    probe->setLinearVelocity(5, 0, 0);
    EXPECT_EQ(probe->getLinearVelocity(), Ogre::Vector3::ZERO);
    EXPECT_EQ(probe->getAngularVelocity(), Ogre::Vector3::ZERO);
    EXPECT_EQ(probe->getMass().mass, 0);
    // Dynamics switch the flags and the set only.
    probe->setDynamicsEnabled(true, false);
    EXPECT_TRUE(world->isInDynamicsSet(probe));
    EXPECT_EQ(probe->getBody(), nullptr);
}

TEST_F(ApplicationObjectTest, ForcesInObjectAndWorldFrames) {
    ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO);
    probe->setDynamicsEnabled(true, false);
    probe->setOrientation(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y));
    // After a quarter turn about y, local +z is world +x, so the object-frame force shows up on x.
    probe->addForce(Ogre::Vector3(0, 0, 1), Ogre::Vector3::ZERO);  // local +z = world +x
    EXPECT_NEAR(dBodyGetForce(probe->rawBody())[0], 1, 1e-5);
    probe->addForceWorldSpace(Ogre::Vector3(0, 2, 0), Ogre::Vector3::ZERO);
    EXPECT_NEAR(dBodyGetForce(probe->rawBody())[1], 2, 1e-5);
    // Object-frame torque about local z also lands on world x after the turn.
    probe->addTorque(Ogre::Vector3(0, 0, 1));
    EXPECT_NEAR(dBodyGetTorque(probe->rawBody())[0], 1, 1e-5);
    probe->addTorqueWorldSpace(Ogre::Vector3(0, 3, 0));
    EXPECT_NEAR(dBodyGetTorque(probe->rawBody())[1], 3, 1e-5);
}

TEST_F(ApplicationObjectTest, CollisionSwitchSetsQueryFlagsOfTheEntity) {
    world->clear();
    SceneObjects::Ball* ball = world->createBall("ball", 5, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    // Turning collision off clears every query flag on the entity, so scene queries skip it;
    // turning it on sets all 32 bits.
    ball->setCollisionEnabled(false);
    EXPECT_EQ(ball->getEntity()->getQueryFlags(), 0u);
    ball->setCollisionEnabled(true);
    EXPECT_EQ(ball->getEntity()->getQueryFlags(), 0xFFFFFFFFu);
    // The entity carries a pointer back to its object, so a scene query hit can be mapped back to
    // its object.
    EXPECT_EQ(Ogre::any_cast<ApplicationObject*>(ball->getEntity()->getUserObjectBindings().getUserAny()),
              static_cast<ApplicationObject*>(ball));
}

TEST_F(ApplicationObjectTest, DestructorLeavesTheDynamicsSetAndTheRemovalQueue) {
    ProbeObject* probe = world->add("probe", &journal, Ogre::Vector3::ZERO);
    probe->setDynamicsEnabled(true, false);
    // removeObject only queues the object; destroyObject deletes it at once, as a deleter outside
    // the world would.
    world->removeObject("probe");
    ASSERT_TRUE(world->isRemovalPending(probe));
    // Taken out of the map by hand, as a deleter outside the world would.
    world->destroyObject("probe");
    // The destructor removes the object from the dynamics set and the removal queue, so the step
    // below never reaches the freed object.
    EXPECT_FALSE(world->isInDynamicsSet(probe));
    EXPECT_FALSE(world->isRemovalPending(probe));
    EXPECT_EQ(journal.destroyed, std::vector<std::string>{"probe"});
    world->simulationStep(0.02f);
}

TEST_F(ApplicationObjectTest, DeletingAfterTheSceneWasClearedDoesNotTouchFreedNodes) {
    world->createBall("ball", 5, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    world->add("probe", &journal, Ogre::Vector3::ZERO);
    // Clearing the scene frees the objects' nodes before the world deletes the objects.
    headlessSceneManager()->clearScene();
    // A newer node of the same name belongs to someone else and stays.
    Ogre::SceneNode* stranger = headlessSceneManager()->getRootSceneNode()->createChildSceneNode("probe");
    // Destroying the world must not delete a node by name, since "probe" now names a node the
    // world does not own; the probe's destructor still runs once.
    world.reset();
    EXPECT_TRUE(headlessSceneManager()->hasSceneNode("probe"));
    EXPECT_EQ(headlessSceneManager()->getSceneNode("probe"), stranger);
    EXPECT_EQ(journal.destroyed, std::vector<std::string>{"probe"});
}

TEST_F(ApplicationObjectTest, PlaneBoundedFragmentsCollideFromTheFrontOnly) {
    ProbeObject* probe = world->add("probe", &journal, {0, 0.5f, 0});
    probe->setDynamicsEnabled(true, false);
    // A single plane through the origin facing +y bounds the fragment.
    std::vector<Ogre::Plane> planes{Ogre::Plane(Ogre::Vector3::UNIT_Y, 0)};
    Ogre::SceneQuery::WorldFragment fragment{};
    fragment.fragmentType = Ogre::SceneQuery::WFT_PLANE_BOUNDED_REGION;
    fragment.planes = &planes;
    EXPECT_TRUE(probe->testCollide(&fragment));
    // A hit against a fragment ties the body to the static environment, so its only partner is
    // null.
    EXPECT_EQ(jointPartners(probe->rawBody()), std::vector<dBodyID>{nullptr});

    probe->setPosition(0, -0.5f, 0);  // behind the plane: skipped
    EXPECT_FALSE(probe->testCollide(&fragment));

    // Only plane-bounded fragments are tested; a single-intersection fragment reports no
    // collision, even in front of the plane.
    fragment.fragmentType = Ogre::SceneQuery::WFT_SINGLE_INTERSECTION;
    probe->setPosition(0, 0.5f, 0);
    EXPECT_FALSE(probe->testCollide(&fragment));
}
