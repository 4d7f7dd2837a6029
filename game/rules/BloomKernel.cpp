/*
 * Fills the bloom blur kernel. Tap 0 is the centre, taps 1 to 7 step one texel right and one texel
 * down, and taps 8 to 14 mirror them left and up with the same weights.
 */
#include "game/rules/BloomKernel.h"

#include <OgreMath.h>

namespace Solvane {

void computeBloomKernel(int textureWidth, BloomKernel& kernel)
{
    // A 256-wide texture gives a texel of 1/256, so tap 3 lies 3/256 to the side.
    const float texel = 1.0f / float(textureWidth);
    const float deviation = 0.7f;

    // Only the first two components of an offset are ever written.
    kernel.weights[0][0] = kernel.weights[0][1] = kernel.weights[0][2] =
        Ogre::Math::gaussianDistribution(0, 0, deviation);
    // The fourth weight of every tap is 1; only the first three carry the Gaussian.
    kernel.weights[0][3] = 1.0f;
    kernel.horizontalOffsets[0][0] = kernel.horizontalOffsets[0][1] = 0.0f;
    kernel.verticalOffsets[0][0] = kernel.verticalOffsets[0][1] = 0.0f;

    for (int i = 1; i < 8; ++i) {
        const float w = 1.25f * Ogre::Math::gaussianDistribution(float(i), 0, deviation);
        kernel.weights[i][0] = kernel.weights[i][1] = kernel.weights[i][2] = w;
        kernel.weights[i][3] = 1.0f;
        kernel.horizontalOffsets[i][0] = i * texel;
        kernel.horizontalOffsets[i][1] = 0.0f;
        kernel.verticalOffsets[i][0] = 0.0f;
        kernel.verticalOffsets[i][1] = i * texel;
    }
    // Tap i copies tap i − 7 with its offsets negated: tap 8 mirrors tap 1, tap 14 mirrors tap 7.
    for (int i = 8; i < kBloomTaps; ++i) {
        for (int c = 0; c < 3; ++c)
            kernel.weights[i][c] = kernel.weights[i - 7][c];
        kernel.weights[i][3] = 1.0f;
        kernel.horizontalOffsets[i][0] = -kernel.horizontalOffsets[i - 7][0];
        kernel.horizontalOffsets[i][1] = -kernel.horizontalOffsets[i - 7][1];
        kernel.verticalOffsets[i][0] = -kernel.verticalOffsets[i - 7][0];
        kernel.verticalOffsets[i][1] = -kernel.verticalOffsets[i - 7][1];
    }
}

}
