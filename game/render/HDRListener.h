#pragma once

#include "game/rules/BloomKernel.h"

#include <OgreCompositorInstance.h>

namespace Solvane {

// Feeds the blur kernel of the "HDR" compositor to its two blur passes: 700 blurs along v,
// 701 along u, with the same weights.
class HDRListener : public Ogre::CompositorInstance::Listener {
public:
    static constexpr Ogre::uint32 kVerticalPass = 700;
    static constexpr Ogre::uint32 kHorizontalPass = 701;

    HDRListener();
    ~HDRListener() override;

    void notifyMaterialSetup(Ogre::uint32 passId, Ogre::MaterialPtr& material) override;
    void notifyMaterialRender(Ogre::uint32 passId, Ogre::MaterialPtr& material) override;

    void setViewportSize(int width, int height);
    // Reads the width of "rt_bloom0" from the instance's technique; without it nothing changes.
    void computeBloomWeights(Ogre::CompositorInstance* instance);

    int viewportWidth = 0;
    int viewportHeight = 0;
    int bloomTextureSize = 0;
    // 15 groups of four floats each, as the programs take them; zero until computed.
    float sampleWeights[kBloomTaps][4] = {};
    float horizontalOffsets[kBloomTaps][4] = {};
    float verticalOffsets[kBloomTaps][4] = {};
};

}
