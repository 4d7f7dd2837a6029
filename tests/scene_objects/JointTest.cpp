/*
 * Exercises joint creation through the world for five joint type numbers: the subclass built, the
 * ODE joint it wraps, which bodies it ties, and which anchor and axes each kind keeps. Every test
 * joins two dynamic probes five apart along x, sets anchor and axes, and reads them back from the
 * joint or from ODE's getters. Several tests end with a simulation step, so a joint left in a bad
 * state shows. Refused input must leave the defaults of zero anchor and unit x and unit z axes.
 */
#include "scene_objects/BallJoint.h"
#include "scene_objects/Hinge2Joint.h"
#include "scene_objects/HingeJoint.h"
#include "scene_objects/SliderJoint.h"
#include "scene_objects/UniversalJoint.h"
#include "tests/scene_objects/LayerTest.h"

#include <typeinfo>

using namespace SceneObjectsTest;
using SceneObjects::Joint;

namespace {

class JointTest : public LayerTest {
protected:
    // Both probes are switched to dynamic here because the joints are expected to attach to their
    // raw bodies. Some tests turn the second one back off.
    void SetUp() override {
        LayerTest::SetUp();
        first = world->add("first", &journal, {0, 0, 0});
        second = world->add("second", &journal, {5, 0, 0});
        first->setDynamicsEnabled(true, false);
        second->setDynamicsEnabled(true, false);
    }
    ProbeObject* first = nullptr;
    ProbeObject* second = nullptr;
};

// kAxis1 and kAxis2 are perpendicular unit vectors. All three values differ from the defaults, so
// a stored value and an ignored one can be told apart.
const Ogre::Vector3 kAnchor(1, 2, 3);
const Ogre::Vector3 kAxis1(0, 1, 0);
const Ogre::Vector3 kAxis2(1, 0, 0);

}

// The numbers 0 to 4 map to ball, slider, hinge, universal and hinge-2. The flags say which of
// anchor, first axis and second axis that kind keeps: the slider has no anchor, and only universal
// and hinge-2 keep a second axis.
TEST_F(JointTest, EachTypeMakesItsKindStoresItAndAppliesItsOwnRules) {
    struct Case {
        SceneObjects::JointType type;
        const std::type_info& kind;
        int odeType;
        bool storesAnchor;
        bool storesFirstAxis;
        bool storesSecondAxis;
    };
    const Case cases[] = {
        {0, typeid(SceneObjects::BallJoint), dJointTypeBall, true, false, false},
        {1, typeid(SceneObjects::SliderJoint), dJointTypeSlider, false, true, false},
        {2, typeid(SceneObjects::HingeJoint), dJointTypeHinge, true, true, false},
        {3, typeid(SceneObjects::UniversalJoint), dJointTypeUniversal, true, true, true},
        {4, typeid(SceneObjects::Hinge2Joint), dJointTypeHinge2, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string name = "joint" + std::to_string(c.type);
        Joint* joint = world->createJoint(name, c.type, first, second);
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(typeid(*joint), c.kind);
        EXPECT_EQ(joint->getType(), c.type);
        // getJoints is keyed by name, so each case's distinct name keeps all five joints alive for
        // the count and the step after the loop.
        EXPECT_EQ(world->getJoints().at(name), joint);
        EXPECT_EQ(dJointGetType(joint->getOdeJoint()), c.odeType);
        EXPECT_EQ(joint->getAttachedObjects(), Joint::ObjectPair(first, second));
        EXPECT_EQ(dJointGetBody(joint->getOdeJoint(), 0), first->rawBody());
        EXPECT_EQ(dJointGetBody(joint->getOdeJoint(), 1), second->rawBody());
        EXPECT_EQ(joint->getAnchor(), Ogre::Vector3::ZERO);
        EXPECT_EQ(joint->getAxes(), Joint::AxisPair(Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Z));

        joint->setAnchor(kAnchor);
        joint->setAxes(kAxis1, kAxis2);
        EXPECT_EQ(joint->getAnchor(), c.storesAnchor ? kAnchor : Ogre::Vector3::ZERO);
        EXPECT_EQ(joint->getAxes().first, c.storesFirstAxis ? kAxis1 : Ogre::Vector3::UNIT_X);
        EXPECT_EQ(joint->getAxes().second, c.storesSecondAxis ? kAxis2 : Ogre::Vector3::UNIT_Z);
    }
    EXPECT_EQ(world->getJoints().size(), 5u);
    // All five together still step.
    world->simulationStep(0.02f);
}

// What ODE holds after the set-ups, read back through its own getters. The axes are of
// different lengths and directions, so a swapped or dropped axis shows; ODE keeps them as
// unit vectors.
TEST_F(JointTest, AnchorAndAxesReachOde) {
    using Getter = void (*)(dJointID, dVector3);
    struct Case {
        const char* what;
        SceneObjects::JointType type;
        Getter anchor;  // null: the kind has none
        Getter axis1;   // null: the kind has no axes
        Getter axis2;   // null: the kind takes the first axis only
    };
    const Case cases[] = {
        {"ball", SceneObjects::kBallJoint, dJointGetBallAnchor, nullptr, nullptr},
        {"slider", SceneObjects::kSliderJoint, nullptr, dJointGetSliderAxis, nullptr},
        {"hinge", SceneObjects::kHingeJoint, dJointGetHingeAnchor, dJointGetHingeAxis, nullptr},
        {"universal", SceneObjects::kUniversalJoint, dJointGetUniversalAnchor, dJointGetUniversalAxis1,
         dJointGetUniversalAxis2},
        {"hinge-2", SceneObjects::kHinge2Joint, dJointGetHinge2Anchor, dJointGetHinge2Axis1,
         dJointGetHinge2Axis2},
    };
    const Ogre::Vector3 anchor(1, 2, 3);
    const Ogre::Vector3 axis1(0, 3, 4);
    const Ogre::Vector3 axis2(2, 0, 0);
    // ODE stores axes normalised, so the expected axis is normalised too: (0, 3, 4) becomes (0,
    // 0.6, 0.8) and (2, 0, 0) becomes (1, 0, 0). The distance check allows for float rounding.
    const auto expectInOde = [](Getter get, dJointID joint, const Ogre::Vector3& expected, const char* what) {
        dVector3 v;
        get(joint, v);
        EXPECT_LT(SceneObjects::toOgre(v).distance(expected), 1e-5f)
            << what << " in ODE is " << SceneObjects::toOgre(v) << ", asked " << expected;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Joint* joint = world->createJoint(c.what, c.type, first, second);
        joint->setAnchor(anchor);
        joint->setAxes(axis1, axis2);
        const dJointID ode = joint->getOdeJoint();
        // A null getter skips that check, as for the slider's anchor and for the second axis of
        // single-axis kinds.
        if (c.anchor)
            expectInOde(c.anchor, ode, anchor, "anchor");
        if (c.axis1)
            expectInOde(c.axis1, ode, axis1.normalisedCopy(), "first axis");
        if (c.axis2)
            expectInOde(c.axis2, ode, axis2.normalisedCopy(), "second axis");
    }
}

// -1, 5 and 99 fall outside 0 to 4, so no joint is made and nothing is registered under the name.
TEST_F(JointTest, UnknownTypeBuildsNothing) {
    for (SceneObjects::JointType type : {-1, 5, 99})
        EXPECT_EQ(world->createJoint("bad", type, first, second), nullptr);
    EXPECT_TRUE(world->getJoints().empty());
}

TEST_F(JointTest, StaticSideIsTiedToTheEnvironment) {
    second->setDynamicsEnabled(false, false);
    Joint* ball = world->createJoint("ball", SceneObjects::kBallJoint, first, second);
    EXPECT_EQ(dJointGetBody(ball->getOdeJoint(), 0), first->rawBody());
    // A static object has no body for the joint, so slot 1 is null, meaning the environment.
    // getAttachedObjects still reports both objects.
    EXPECT_EQ(dJointGetBody(ball->getOdeJoint(), 1), nullptr);
    EXPECT_EQ(ball->getAttachedObjects(), Joint::ObjectPair(first, second));
    // Switching dynamics later does not re-attach.
    second->setDynamicsEnabled(true, false);
    EXPECT_EQ(dJointGetBody(ball->getOdeJoint(), 1), nullptr);

    // With no objects at all, the joint has no bodies but still keeps the anchor it is given, and
    // a step with it must not fail.
    Joint* none = world->createJoint("none", SceneObjects::kHingeJoint, nullptr, nullptr);
    EXPECT_EQ(dJointGetNumBodies(none->getOdeJoint()), 0);
    none->setAnchor(kAnchor);
    none->setAxes(kAxis1, kAxis2);
    EXPECT_EQ(none->getAnchor(), kAnchor);
    world->simulationStep(0.01f);
}

TEST_F(JointTest, ZeroNonFiniteAndParallelAxesAreRefused) {
    struct Case {
        SceneObjects::JointType type;
        Ogre::Vector3 axis1, axis2;
    };
    const Ogre::Vector3 zero = Ogre::Vector3::ZERO;
    const Ogre::Vector3 nan(NAN, 0, 0);
    // Slider and hinge refuse a zero or NaN first axis. Universal and hinge-2 also refuse a bad
    // second axis, and a second axis parallel to the first in either direction and at any length,
    // as with -2 × kAxis1.
    const Case cases[] = {
        {1, zero, kAxis2}, {1, nan, kAxis2},
        {2, zero, kAxis2}, {2, nan, kAxis2},
        {3, zero, kAxis2}, {3, kAxis1, zero}, {3, kAxis1, kAxis1}, {3, kAxis1, -2 * kAxis1},
        {4, zero, kAxis2}, {4, kAxis1, nan}, {4, kAxis1, kAxis1}, {4, kAxis2, -kAxis2},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        Joint* joint = world->createJoint("j" + std::to_string(index++), c.type, first, second);
        joint->setAxes(c.axis1, c.axis2);
        EXPECT_EQ(joint->getAxes(), Joint::AxisPair(Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Z));
    }
    world->simulationStep(0.01f);
}

TEST_F(JointTest, NonFiniteAnchorsAreRefused) {
    // ODE takes them, then aborts in the next step that solves the joint.
    const Ogre::Vector3 bad[] = {Ogre::Vector3(NAN, 0, 0), Ogre::Vector3(0, 0, INFINITY)};
    // Type 1, the slider, has no anchor and is left out. Each joint first takes the finite
    // kAnchor, so a refusal shows as that value being kept rather than as the zero default.
    for (SceneObjects::JointType type : {0, 2, 3, 4}) {
        SCOPED_TRACE(type);
        Joint* joint = world->createJoint("j" + std::to_string(type), type, first, second);
        joint->setAnchor(kAnchor);
        for (const Ogre::Vector3& anchor : bad) {
            joint->setAnchor(anchor);
            EXPECT_EQ(joint->getAnchor(), kAnchor);
        }
    }
    // Moving a body makes the step solve the joints. A finite position afterwards shows that no
    // bad anchor reached ODE.
    first->setLinearVelocity(1, 0, 0);
    world->simulationStep(0.02f);
    EXPECT_TRUE(SceneObjects::isFinite(first->getPosition()));
}

TEST_F(JointTest, HingeTwoNeedsTwoDynamicBodies) {
    // With the second side static, the hinge-2 joint is made but attached to nothing. It reports
    // no objects and ignores anchor and axes.
    second->setDynamicsEnabled(false, false);
    Joint* lonely = world->createJoint("lonely", SceneObjects::kHinge2Joint, first, second);
    ASSERT_NE(lonely, nullptr);
    EXPECT_EQ(dJointGetNumBodies(lonely->getOdeJoint()), 0);
    EXPECT_EQ(lonely->getAttachedObjects(), Joint::ObjectPair(nullptr, nullptr));
    lonely->setAnchor(kAnchor);
    lonely->setAxes(kAxis1, kAxis2);
    EXPECT_EQ(lonely->getAnchor(), Ogre::Vector3::ZERO);
    EXPECT_EQ(lonely->getAxes(), Joint::AxisPair(Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Z));
    world->simulationStep(0.01f);
}

TEST_F(JointTest, BodyIsNotJoinedToItself) {
    // Joining an object to itself yields a joint with no bodies and no attached objects.
    Joint* self = world->createJoint("self", SceneObjects::kBallJoint, first, first);
    EXPECT_EQ(dJointGetNumBodies(self->getOdeJoint()), 0);
    EXPECT_EQ(self->getAttachedObjects(), Joint::ObjectPair(nullptr, nullptr));
}

TEST_F(JointTest, ReusedNameReplacesTheOldJoint) {
    // The body's joint count stays 1 after the second create, so the first joint under the name
    // was removed from ODE and not just from the map.
    world->createJoint("j", SceneObjects::kBallJoint, first, second);
    ASSERT_EQ(dBodyGetNumJoints(first->rawBody()), 1);
    Joint* newer = world->createJoint("j", SceneObjects::kSliderJoint, first, second);
    EXPECT_EQ(world->getJoints().at("j"), newer);
    EXPECT_EQ(dBodyGetNumJoints(first->rawBody()), 1);
}

TEST_F(JointTest, BallJointHoldsTheBodiesTogether) {
    Joint* ball = world->createJoint("ball", SceneObjects::kBallJoint, first, second);
    // The anchor sits midway between bodies at x = 0 and x = 5. After 20 steps of 0.01 s with the
    // first body pushed at -10 along x, the gap stays near 5 while the second body has been
    // dragged below x = 5.
    ball->setAnchor({2.5f, 0, 0});
    first->setLinearVelocity(-10, 0, 0);
    for (int i = 0; i < 20; ++i)
        world->simulationStep(0.01f);
    EXPECT_NEAR(second->getPosition().x - first->getPosition().x, 5, 0.05);
    EXPECT_LT(second->getPosition().x, 5);
}
