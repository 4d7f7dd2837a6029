// Under X with the GL render system: the "HDR" compositor on a real viewport, one frame
// rendered, and the constants the two blur passes received.
#include "game/render/HDRListener.h"
#include "tests/game/render/GLRoot.h"

#include <Ogre.h>
#include <OgreCompositionTargetPass.h>
#include <OgreCompositionTechnique.h>
#include <OgreCompositor.h>
#include <OgreCompositorManager.h>
#include <OgreGpuProgramParams.h>
#include <OgreRectangle2D.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

using namespace Solvane;

namespace {
// Keeps each material the compositor hands the listener, keyed by pass id, so the test can read
// its constants after a frame.
class RecordingListener : public HDRListener {
public:
    void notifyMaterialSetup(Ogre::uint32 passId, Ogre::MaterialPtr& material) override
    {
        // The base class runs first, so the recorded material already carries the constants the
        // base class writes for that pass.
        HDRListener::notifyMaterialSetup(passId, material);
        materials[passId] = material;
    }
    std::map<Ogre::uint32, Ogre::MaterialPtr> materials;
};

// Reads 60 floats, that is 15 four-component entries, from the named fragment constant of pass 0
// of the given technique. It reads through the physical index, so the values come from the live
// parameter buffer.
std::vector<float> constant(Ogre::MaterialPtr material, int technique, const char* name)
{
    Ogre::GpuProgramParametersSharedPtr params =
        material->getTechnique(technique)->getPass(0)->getFragmentProgramParameters();
    const Ogre::GpuConstantDefinition& def = params->getConstantDefinition(name);
    const float* values = params->getFloatPointer(def.physicalIndex);
    return std::vector<float>(values, values + 15 * 4);
}

std::vector<float> flat(const float (&array)[15][4])
{
    // Lays out the 15×4 array row by row, in the same order that constant reads, so the two
    // compare element for element.
    return std::vector<float>(&array[0][0], &array[0][0] + 60);
}

// A flat screen-space rectangle of one colour, unlit, in the main render queue.
class FlatRectangle {
public:
    // Corners are in normalised device coordinates from -1 to 1, with top above bottom.
    FlatRectangle(Ogre::SceneManager* sceneManager, const char* name, float grey, float left, float top, float right,
                  float bottom)
        : mSceneManager(sceneManager), mRectangle(new Ogre::Rectangle2D())
    {
        Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(name, "General");
        Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        pass->setLightingEnabled(false);
        // With the depth check off, the rectangle draws whatever depth is already in the buffer.
        pass->setDepthCheckEnabled(false);
        // LBX_SOURCE1 outputs the manual colour alone, so the rectangle is that grey regardless of
        // lighting or texture.
        pass->createTextureUnitState()->setColourOperationEx(Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL, Ogre::LBS_CURRENT,
                                                             Ogre::ColourValue(grey, grey, grey));
        mRectangle->setCorners(left, top, right, bottom);
        mRectangle->setMaterial(material);
        mRectangle->setRenderQueueGroup(Ogre::RENDER_QUEUE_MAIN);
        // An infinite bounding box keeps the rectangle from being culled by the camera.
        mRectangle->setBoundingBox(Ogre::AxisAlignedBox::BOX_INFINITE);
        // Attached to the root node, the rectangle is drawn in every frame until the destructor
        // detaches it, after which the unique_ptr deletes it.
        mSceneManager->getRootSceneNode()->attachObject(mRectangle.get());
    }
    // Detaching happens before the unique_ptr member deletes the object, so the scene node never
    // points at a deleted object.
    ~FlatRectangle() { mSceneManager->getRootSceneNode()->detachObject(mRectangle.get()); }

private:
    Ogre::SceneManager* mSceneManager;
    std::unique_ptr<Ogre::Rectangle2D> mRectangle;
};
}

TEST(BloomPassesGL, BlurPassesReceiveTheKernelAfterAFrame)
{
    GLRoot& gl = GLRoot::get();
    // Added at position 0, ahead of any other compositor on the viewport.
    Ogre::CompositorInstance* instance = Ogre::CompositorManager::getSingleton().addCompositor(gl.viewport, "HDR", 0);
    ASSERT_NE(nullptr, instance) << "the HDR compositor did not load or is unsupported";
    Ogre::CompositorManager::getSingleton().setCompositorEnabled(gl.viewport, "HDR", true);
    RecordingListener listener;
    // The listener is in place before the first frame, so notifyMaterialSetup sees the materials
    // as the instance builds its passes.
    instance->addListener(&listener);
    // The size and the weights are set before any frame; computeBloomWeights reads the rt_bloom0
    // definition from the instance.
    listener.setViewportSize(gl.viewport->getActualWidth(), gl.viewport->getActualHeight());
    listener.computeBloomWeights(instance);
    // The kernel follows the width the data gives "rt_bloom0".
    const Ogre::CompositionTechnique::TextureDefinition* target =
        instance->getTechnique()->getTextureDefinition("rt_bloom0");
    ASSERT_NE(nullptr, target);
    ASSERT_GT(target->width, 0u);
    EXPECT_EQ(int(target->width), listener.bloomTextureSize);
    EXPECT_EQ(320, listener.viewportWidth);
    EXPECT_EQ(240, listener.viewportHeight);

    // The instance builds its passes on this first render, and that is when notifyMaterialSetup
    // runs.
    gl.root->renderOneFrame(0.01f);

    // Passes 700 and 701 are the two blur passes: 700 gets the vertical offsets, 701 the
    // horizontal ones, and both get the same weights.
    ASSERT_EQ(1u, listener.materials.count(700));
    ASSERT_EQ(1u, listener.materials.count(701));
    BloomKernel expected;
    // The expected kernel is recomputed from the texture width, apart from the listener's own
    // arrays.
    computeBloomKernel(int(target->width), expected);
    EXPECT_EQ(flat(expected.verticalOffsets), constant(listener.materials[700], 0, "sampleOffsets"));
    EXPECT_EQ(flat(expected.weights), constant(listener.materials[700], 0, "sampleWeights"));
    EXPECT_EQ(flat(expected.horizontalOffsets), constant(listener.materials[701], 0, "sampleOffsets"));
    EXPECT_EQ(flat(expected.weights), constant(listener.materials[701], 0, "sampleWeights"));

    // Removing the compositor leaves the shared viewport as the next test expects to find it.
    Ogre::CompositorManager::getSingleton().removeCompositor(gl.viewport, "HDR");
}

TEST(BloomPassesGL, PassSevenHundredUsesTechniqueZeroAndOtherPassesNothing)
{
    GLRoot::get();
    // Cloned from the game's material, so the game's own copy stays unchanged.
    Ogre::MaterialPtr source = Ogre::MaterialManager::getSingleton().getByName("action/bloom/blurV");
    ASSERT_TRUE(source);
    Ogre::MaterialPtr material = source->clone("test/bloom/twoTechniques");
    // Technique 0 belongs to another scheme, so the best technique is technique 1.
    *material->createTechnique() = *material->getTechnique(0);
    material->getTechnique(0)->setSchemeName("elsewhere");
    material->load();
    ASSERT_EQ(material->getTechnique(1), material->getBestTechnique());

    HDRListener listener;
    BloomKernel expected;
    computeBloomKernel(128, expected);
    std::memcpy(listener.sampleWeights, expected.weights, sizeof(expected.weights));
    std::memcpy(listener.horizontalOffsets, expected.horizontalOffsets, sizeof(expected.horizontalOffsets));
    std::memcpy(listener.verticalOffsets, expected.verticalOffsets, sizeof(expected.verticalOffsets));
    // Technique 1's values before any pass writes to it, kept as the reference for untouched.
    const std::vector<float> untouched = constant(material, 1, "sampleOffsets");

    // Neither a setup for pass 5 nor a render call for pass 700 writes constants; only the setup
    // of pass 700 does.
    listener.notifyMaterialSetup(5, material);
    listener.notifyMaterialRender(700, material);
    EXPECT_EQ(untouched, constant(material, 0, "sampleOffsets"));

    // Pass 700 writes technique 0 even though technique 1 is the best technique, and leaves
    // technique 1 alone.
    listener.notifyMaterialSetup(700, material);
    EXPECT_EQ(flat(expected.verticalOffsets), constant(material, 0, "sampleOffsets"));
    EXPECT_EQ(untouched, constant(material, 1, "sampleOffsets"));

    // After pass 701, technique 1 holds the horizontal offsets and technique 0 still holds the
    // vertical ones from pass 700.
    listener.notifyMaterialSetup(701, material);
    EXPECT_EQ(flat(expected.horizontalOffsets), constant(material, 1, "sampleOffsets"));
    EXPECT_EQ(flat(expected.verticalOffsets), constant(material, 0, "sampleOffsets"));
}

TEST(BloomPassesGL, WithoutRtBloom0NothingIsComputed)
{
    GLRoot& gl = GLRoot::get();
    // A compositor whose only texture is a 64×64 one not named rt_bloom0, with an output pass that
    // takes the previous content.
    Ogre::CompositorPtr compositor = Ogre::CompositorManager::getSingleton().create("test/noBloomTexture", "General");
    Ogre::CompositionTechnique* technique = compositor->createTechnique();
    Ogre::CompositionTechnique::TextureDefinition* def = technique->createTextureDefinition("rt_other");
    def->width = 64;
    def->height = 64;
    def->formatList.push_back(Ogre::PF_R8G8B8A8);
    technique->getOutputTargetPass()->setInputMode(Ogre::CompositionTargetPass::IM_PREVIOUS);
    Ogre::CompositorInstance* instance =
        Ogre::CompositorManager::getSingleton().addCompositor(gl.viewport, "test/noBloomTexture");
    ASSERT_NE(nullptr, instance);

    HDRListener listener;
    // With no rt_bloom0 definition, the size stays 0 and the three arrays stay equal to those of a
    // default-constructed BloomKernel.
    listener.computeBloomWeights(instance);
    EXPECT_EQ(0, listener.bloomTextureSize);
    const BloomKernel zero;
    EXPECT_EQ(flat(zero.weights), flat(listener.sampleWeights));
    EXPECT_EQ(flat(zero.horizontalOffsets), flat(listener.horizontalOffsets));
    EXPECT_EQ(flat(zero.verticalOffsets), flat(listener.verticalOffsets));
    Ogre::CompositorManager::getSingleton().removeCompositor(gl.viewport, "test/noBloomTexture");
}

// What makes the bloom read as bloom, on a black background: a white patch keeps its colour
// and spills a glow a few pixels beyond its edges that fades out further away; a grey patch
// below the brightness threshold glows not at all. Without the compositor nothing spills.
// BLOOM_SCREENSHOT=file.png keeps a picture of the frame with bloom to look at.
TEST(BloomPassesGL, BrightPartsGlowAndDarkOnesDoNot)
{
    GLRoot& gl = GLRoot::get();
    // With a black background, any light outside the patches comes from the bloom.
    gl.viewport->setBackgroundColour(Ogre::ColourValue::Black);
    // 320 × 240: the white patch spans x 96..128, the grey one x 192..224, both y 104..136.
    FlatRectangle white(gl.sceneManager, "test/bloom/white", 1.0f, -0.4f, 0.1333f, -0.2f, -0.1333f);
    // Grey 0.6 reads as 0.6·255 ≈ 153, the level the grey checks expect.
    FlatRectangle grey(gl.sceneManager, "test/bloom/grey", 0.6f, 0.2f, 0.1333f, 0.4f, -0.1333f);
    const unsigned midY = 120;

    // The first frame has no compositor, so it is the reference in which nothing spills past the
    // patches.
    gl.root->renderOneFrame(0.01f);
    const Frame plain(gl.window);

    Ogre::CompositorInstance* instance = Ogre::CompositorManager::getSingleton().addCompositor(gl.viewport, "HDR", 0);
    ASSERT_NE(nullptr, instance);
    Ogre::CompositorManager::getSingleton().setCompositorEnabled(gl.viewport, "HDR", true);
    HDRListener listener;
    instance->addListener(&listener);
    listener.setViewportSize(gl.viewport->getActualWidth(), gl.viewport->getActualHeight());
    listener.computeBloomWeights(instance);
    gl.root->renderOneFrame(0.01f);
    gl.root->renderOneFrame(0.01f);
    const Frame bloom(gl.window);
    if (const char* shot = std::getenv("BLOOM_SCREENSHOT"))
        gl.window->writeContentsToFile(shot);
    // Removed before the checks, so a failing ASSERT below does not leave the compositor on the
    // shared viewport.
    Ogre::CompositorManager::getSingleton().removeCompositor(gl.viewport, "HDR");

    // The glow reaches about a texel of "rt_bloom0" beyond an edge, whatever its size.
    ASSERT_GT(listener.bloomTextureSize, 0);
    // Window pixels per bloom texel, rounded up: a 320-wide window with a 64-wide rt_bloom0 gives
    // 5, and with a 100-wide one gives 4.
    const unsigned texel = (gl.window->getWidth() + listener.bloomTextureSize - 1) / listener.bloomTextureSize;
    struct Span {
        const char* where;
        unsigned from, to;  // pixels from..to-1 of the middle row
    };
    // Brightest and darkest grey over a span of the middle row, y 120, which lies within both
    // patches' height.
    auto brightest = [&](const Frame& frame, const Span& s) {
        int most = 0;
        for (unsigned x = s.from; x < s.to; ++x)
            most = std::max(most, frame.grey(x, midY));
        return most;
    };
    auto darkest = [&](const Frame& frame, const Span& s) {
        int least = 255;
        for (unsigned x = s.from; x < s.to; ++x)
            least = std::min(least, frame.grey(x, midY));
        return least;
    };
    const Span whiteInside{"inside the white patch", 96, 128};
    const Span greyInside{"inside the grey patch", 192, 224};
    // The spans scale with texel; at 5 pixels, leftOfWhite covers 91 to 95 and farFromWhite covers
    // 0 to 75.
    const Span leftOfWhite{"a texel left of the white patch", 96 - texel, 96};
    const Span rightOfWhite{"a texel right of the white patch", 128, 128 + texel};
    const Span nextRightOfWhite{"the second texel right of the white patch", 128 + texel, 128 + 2 * texel};
    const Span farFromWhite{"four texels and more left of the white patch", 0, 96 - 4 * texel};
    // At a texel of 5 pixels, this span covers 138 to 181.
    const Span between{"between the patches, two texels from each", 128 + 2 * texel, 192 - 2 * texel};
    const Span aroundGrey{"a texel right of the grey patch", 224, 224 + texel};

    // White stays within 5 of full and grey within 3 of 153, so the bloom leaves the patches' own
    // colour nearly as it was.
    EXPECT_GE(darkest(bloom, whiteInside), 250);
    EXPECT_NEAR(153, darkest(bloom, greyInside), 3);
    EXPECT_NEAR(153, brightest(bloom, greyInside), 3);
    for (const Span& glow : {leftOfWhite, rightOfWhite}) {
        SCOPED_TRACE(glow.where);
        // Each glow span is black without bloom, so its light with bloom comes from the
        // compositor; the cap of 200 keeps it below the patch itself.
        EXPECT_LE(brightest(plain, glow), 2);
        EXPECT_GE(brightest(bloom, glow), 20);
        EXPECT_LT(brightest(bloom, glow), 200);
    }
    // The glow fades: the first texel past the edge is brighter than the second.
    EXPECT_GT(brightest(bloom, rightOfWhite), brightest(bloom, nextRightOfWhite));
    // aroundGrey shows that grey 0.6 stays under the threshold; farFromWhite and between show that
    // the glow has died out four and two texels away.
    for (const Span& dark : {farFromWhite, between, aroundGrey}) {
        SCOPED_TRACE(dark.where);
        EXPECT_LE(brightest(plain, dark), 2);
        EXPECT_LE(brightest(bloom, dark), 2);
    }
}
