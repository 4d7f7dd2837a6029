/*
 * Checks how two objects' contact values merge into one ODE surface, and how one object's values
 * form a surface alone. Judging by the expectations, each ContactParameters is built from
 * restitution, bounce velocity threshold, softness and friction, in that order.
 */
#include "scene_objects/ContactParameters.h"

#include <gtest/gtest.h>

#include <cfloat>

using SceneObjects::ContactParameters;

// The expected mode is 0x3014 exactly in the cases with a non-zero soft CFM and 0x3004 otherwise.
// Softness 0.01 and 0.5 sum to 0.51 and add 0x10, while 0.3 and -0.3 sum to 0 and add nothing.
TEST(ContactParametersTest, PairTakesLargerBounceSmallerThresholdAndFrictionAndSummedSoftness) {
    struct Case {
        ContactParameters first, second;
        int mode;
        double bounce, bounceVelocity, friction, softCfm;
    };
    const Case cases[] = {
        {{0.7f, 0.1f, 0, 5}, {0.2f, 0.5f, 0, FLT_MAX}, 0x3004, 0.7, 0.1, 5, 0},
        {{0.7f, 0.1f, 0.01f, 5}, {0.2f, 0.5f, 0.5f, FLT_MAX}, 0x3014, 0.7, 0.1, 5, 0.51},
        // Order of the two does not matter.
        {{0.2f, 0.5f, 0.5f, FLT_MAX}, {0.7f, 0.1f, 0.01f, 5}, 0x3014, 0.7, 0.1, 5, 0.51},
        // Two infinite frictions stay the largest float.
        {{0, 0.1f, 0, FLT_MAX}, {0, 0.1f, 0, FLT_MAX}, 0x3004, 0, 0.1, FLT_MAX, 0},
        // Softness that sums to 0 or below adds no soft CFM.
        {{0, 0.1f, 0.3f, 1}, {0, 0.1f, -0.3f, 2}, 0x3004, 0, 0.1, 1, 0},
    };
    for (const Case& c : cases) {
        const dSurfaceParameters s = SceneObjects::combineContactParameters(c.first, c.second);
        EXPECT_EQ(s.mode, c.mode);
        EXPECT_NEAR(s.bounce, c.bounce, 1e-6);
        EXPECT_NEAR(s.bounce_vel, c.bounceVelocity, 1e-6);
        // The tolerance is relative, so the FLT_MAX case compares too. mu2 must stay 0 in every
        // case.
        EXPECT_NEAR(s.mu, c.friction, c.friction * 1e-6);
        EXPECT_EQ(s.mu2, 0);
        EXPECT_NEAR(s.soft_cfm, c.softCfm, 1e-6);
    }
}

TEST(ContactParametersTest, SingleObjectUsesItsOwnValues) {
    const dSurfaceParameters s = SceneObjects::singleContactParameters({0.4f, 0.2f, 0.25f, 7});
    EXPECT_EQ(s.mode, 0x3014);
    EXPECT_NEAR(s.bounce, 0.4, 1e-6);
    EXPECT_NEAR(s.bounce_vel, 0.2, 1e-6);
    EXPECT_NEAR(s.soft_cfm, 0.25, 1e-6);
    EXPECT_NEAR(s.mu, 7, 1e-6);
    // With zero softness the single-object mode drops the 0x10 bit as well.
    EXPECT_EQ(SceneObjects::singleContactParameters({0, 0.1f, 0, 1}).mode, 0x3004);
}
