/*
 * Tests `computeBloomKernel`, which fills a 15-tap blur kernel for a given target width. Tap 0 is
 * the centre. Taps 1 to 7 sit i texels along +x or +y, and taps 8 to 14 mirror them on the
 * negative side. Weights follow a normal density with deviation 0.7, scaled by 1.25 away from the
 * centre, and do not depend on the width.
 */
#include "game/rules/BloomKernel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Solvane;

namespace {
// Normal density with deviation 0.7.
double gauss(double x)
{
    const double s = 0.7;
    return std::exp(-x * x / (2 * s * s)) / (s * std::sqrt(2 * M_PI));
}
}

TEST(BloomKernel, FifteenTapsForA128WideTarget)
{
    BloomKernel k;
    computeBloomKernel(128, k);
    // One texel of a 128-wide target is 1 / 128.
    const float texel = 0.0078125f;

    EXPECT_NEAR(gauss(0), k.weights[0][0], 1e-6);
    // Tap i and its mirror i + 7 share the weight 1.25 × gauss(i) in red, green and blue, with 1
    // in the fourth component. Their offsets are opposite.
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        const double w = 1.25 * gauss(i);
        for (int tap : {i, i + 7}) {
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(w, k.weights[tap][c], 1e-6 + w * 1e-5);
            EXPECT_EQ(1.0f, k.weights[tap][3]);
        }
        EXPECT_FLOAT_EQ(i * texel, k.horizontalOffsets[i][0]);
        EXPECT_FLOAT_EQ(-i * texel, k.horizontalOffsets[i + 7][0]);
        EXPECT_EQ(0.0f, k.horizontalOffsets[i][1]);
        EXPECT_EQ(0.0f, k.verticalOffsets[i][0]);
        EXPECT_FLOAT_EQ(i * texel, k.verticalOffsets[i][1]);
        EXPECT_FLOAT_EQ(-i * texel, k.verticalOffsets[i + 7][1]);
    }
    // The outermost tap sits 7 / 128 = 0.0546875 from the centre.
    EXPECT_FLOAT_EQ(0.0546875f, k.horizontalOffsets[7][0]);
    EXPECT_EQ(0.0f, k.horizontalOffsets[0][0]);
    EXPECT_EQ(0.0f, k.verticalOffsets[0][1]);

    // The rounded figures, and an unnormalised sum of about 1.108.
    EXPECT_NEAR(0.5699, k.weights[0][0], 1e-4);
    EXPECT_NEAR(0.2568, k.weights[1][0], 1e-4);
    EXPECT_NEAR(0.2568, k.weights[8][0], 1e-4);
    EXPECT_NEAR(0.01203, k.weights[2][0], 1e-5);
    EXPECT_NEAR(7.3e-5, k.weights[3][0], 1e-6);
    EXPECT_LT(k.weights[4][0], 1e-7);
    double sum = 0;
    for (int i = 0; i < kBloomTaps; ++i)
        sum += k.weights[i][0];
    // 0.5699 plus twice the outer weights (0.2568, 0.01203, …) comes to about 1.108, so the kernel
    // is not normalised to 1.
    EXPECT_NEAR(1.108, sum, 1e-3);

    // Only the first two components of an offset are written.
    for (int i = 0; i < kBloomTaps; ++i) {
        EXPECT_EQ(0.0f, k.horizontalOffsets[i][2]);
        EXPECT_EQ(0.0f, k.horizontalOffsets[i][3]);
        EXPECT_EQ(0.0f, k.verticalOffsets[i][2]);
        EXPECT_EQ(0.0f, k.verticalOffsets[i][3]);
    }
}

TEST(BloomKernel, OffsetsFollowTheTextureWidthWeightsDoNot)
{
    BloomKernel a, b;
    computeBloomKernel(128, a);
    // Doubling the width halves every offset, while the weights stay bit-for-bit equal.
    computeBloomKernel(256, b);
    for (int i = 0; i < kBloomTaps; ++i) {
        EXPECT_EQ(a.weights[i][0], b.weights[i][0]);
        EXPECT_FLOAT_EQ(a.horizontalOffsets[i][0] / 2, b.horizontalOffsets[i][0]);
    }
}
