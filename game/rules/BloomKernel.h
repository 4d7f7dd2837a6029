#pragma once

// The 15-tap blur kernel of the bloom passes, laid out as the GPU program parameters take it:
// 15 groups of four floats.
namespace Solvane {

constexpr int kBloomTaps = 15;

struct BloomKernel {
    float weights[kBloomTaps][4] = {};
    float horizontalOffsets[kBloomTaps][4] = {};
    float verticalOffsets[kBloomTaps][4] = {};
};

// Gaussian of deviation 0.7 for a bloom texture `textureWidth` texels wide. The side taps are
// scaled by 1.25 and the sum is left unnormalised.
void computeBloomKernel(int textureWidth, BloomKernel& kernel);

}
