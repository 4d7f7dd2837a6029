// Under X with the GL render system: the "HDR" compositor on a real viewport, one frame
// rendered, and the constants the two blur passes received.
#include "game/HDRListener.h"

#include "tests/support/ScratchDir.h"

#include <Ogre.h>
#include <OgreCompositionTargetPass.h>
#include <OgreCompositionTechnique.h>
#include <OgreCompositor.h>
#include <OgreCompositorManager.h>
#include <OgreGpuProgramParams.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace Solvane;

namespace {
// Stores, for each pass id, the material that notifyMaterialSetup received, after the base
// listener has written its constants into it, so a test can read back what each pass got.
class RecordingListener : public HDRListener {
public:
    void notifyMaterialSetup(Ogre::uint32 passId, Ogre::MaterialPtr& material) override
    {
        HDRListener::notifyMaterialSetup(passId, material);
        materials[passId] = material;
    }
    // Keyed by pass id; a later setup for the same id overwrites the earlier entry.
    std::map<Ogre::uint32, Ogre::MaterialPtr> materials;
};

// One GL root for the binary; the render window is Ogre's own.
class GLRoot {
public:
    static GLRoot& get()
    {
        // A function-local static is built on first use and shared by every test in the binary, so
        // the GL root and window are created only once.
        static GLRoot instance;
        return instance;
    }
    Ogre::Root* root = nullptr;
    Ogre::RenderWindow* window = nullptr;
    Ogre::SceneManager* sceneManager = nullptr;
    Ogre::Camera* camera = nullptr;
    Ogre::Viewport* viewport = nullptr;

private:
    GLRoot()
    {
        // Empty plugin and config file names make Ogre read neither file; the log goes into a
        // scratch directory.
        root = new Ogre::Root("", "", scratch.file("Ogre.log"));
        root->loadPlugin(std::string(OGRE_PLUGIN_DIR) + "/RenderSystem_GL");
        root->loadPlugin(std::string(OGRE_PLUGIN_DIR) + "/Plugin_ParticleFX");
        root->loadPlugin(std::string(OGRE_PLUGIN_DIR) + "/Codec_STBI");
        Ogre::RenderSystem* rs = root->getRenderSystemByName("OpenGL Rendering Subsystem");
        // Render targets are made as frame buffer objects, which the compositor's textures are
        // drawn into.
        rs->setConfigOption("RTT Preferred Mode", "FBO");
        root->setRenderSystem(rs);
        // With false, Ogre creates no window itself; the window is made by hand below at 320 ×
        // 240, the size the first test expects the viewport to report.
        root->initialise(false);
        window = root->createRenderWindow("bloom", 320, 240, false);
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(SOLVANE_MEDIA_DIR, "FileSystem", "General");
        // Resources must be initialised before the compositor and the materials can be found by
        // name.
        Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
        sceneManager = root->createSceneManager();
        camera = sceneManager->createCamera("PlayerCam");
        viewport = window->addViewport(camera);
    }
    TestSupport::ScratchDir scratch;
};

// Reads 15 × 4 floats of a fragment-program constant array from pass 0 of the given technique,
// starting at its physical index; this matches the [15][4] arrays that flat() produces.
std::vector<float> constant(Ogre::MaterialPtr material, int technique, const char* name)
{
    Ogre::GpuProgramParametersSharedPtr params =
        material->getTechnique(technique)->getPass(0)->getFragmentProgramParameters();
    const Ogre::GpuConstantDefinition& def = params->getConstantDefinition(name);
    const float* values = params->getFloatPointer(def.physicalIndex);
    return std::vector<float>(values, values + 15 * 4);
}

// Flattens the array row by row into 60 floats, the same layout that constant() returns.
std::vector<float> flat(const float (&array)[15][4])
{
    return std::vector<float>(&array[0][0], &array[0][0] + 60);
}
}

TEST(BloomPassesGL, BlurPassesReceiveTheKernelAfterAFrame)
{
    GLRoot& gl = GLRoot::get();
    // Position 0 puts HDR first in the viewport's compositor chain; a null result means the script
    // did not load or the render system cannot run it.
    Ogre::CompositorInstance* instance = Ogre::CompositorManager::getSingleton().addCompositor(gl.viewport, "HDR", 0);
    ASSERT_NE(nullptr, instance) << "the HDR compositor did not load or is unsupported";
    Ogre::CompositorManager::getSingleton().setCompositorEnabled(gl.viewport, "HDR", true);
    RecordingListener listener;
    instance->addListener(&listener);
    // The listener is given the real viewport size before it computes the weights; the
    // expectations below fix the bloom texture at 128 for this 320 × 240 window.
    listener.setViewportSize(gl.viewport->getActualWidth(), gl.viewport->getActualHeight());
    listener.computeBloomWeights(instance);
    EXPECT_EQ(128, listener.bloomTextureSize);
    EXPECT_EQ(320, listener.viewportWidth);
    EXPECT_EQ(240, listener.viewportHeight);

    // The compositor sets up its pass materials, and so calls notifyMaterialSetup, only when a
    // frame is rendered.
    gl.root->renderOneFrame(0.01f);

    // Pass 700 takes the vertical offsets and pass 701 the horizontal ones, as the comparisons
    // below show; both take the same weights.
    ASSERT_EQ(1u, listener.materials.count(700));
    ASSERT_EQ(1u, listener.materials.count(701));
    BloomKernel expected;
    computeBloomKernel(128, expected);
    EXPECT_EQ(flat(expected.verticalOffsets), constant(listener.materials[700], 0, "sampleOffsets"));
    EXPECT_EQ(flat(expected.weights), constant(listener.materials[700], 0, "sampleWeights"));
    EXPECT_EQ(flat(expected.horizontalOffsets), constant(listener.materials[701], 0, "sampleOffsets"));
    EXPECT_EQ(flat(expected.weights), constant(listener.materials[701], 0, "sampleWeights"));

    // Removed so that the shared viewport carries no compositor into the other tests.
    Ogre::CompositorManager::getSingleton().removeCompositor(gl.viewport, "HDR");
}

TEST(BloomPassesGL, PassSevenHundredUsesTechniqueZeroAndOtherPassesNothing)
{
    GLRoot::get();
    Ogre::MaterialPtr source = Ogre::MaterialManager::getSingleton().getByName("action/bloom/blurV");
    ASSERT_TRUE(source);
    // Cloned so that the shared blur material is left as it was.
    Ogre::MaterialPtr material = source->clone("test/bloom/twoTechniques");
    // Technique 0 belongs to another scheme, so the best technique is technique 1.
    *material->createTechnique() = *material->getTechnique(0);
    material->getTechnique(0)->setSchemeName("elsewhere");
    // Loading compiles the techniques, so getBestTechnique picks the one in the active scheme,
    // which is technique 1.
    material->load();
    ASSERT_EQ(material->getTechnique(1), material->getBestTechnique());

    HDRListener listener;
    BloomKernel expected;
    computeBloomKernel(128, expected);
    // The kernel is copied in by hand with no compositor attached, so only the listener's notify
    // methods are tested.
    std::memcpy(listener.sampleWeights, expected.weights, sizeof(expected.weights));
    std::memcpy(listener.horizontalOffsets, expected.horizontalOffsets, sizeof(expected.horizontalOffsets));
    std::memcpy(listener.verticalOffsets, expected.verticalOffsets, sizeof(expected.verticalOffsets));
    // Technique 1 began as a copy of technique 0, so this snapshot also stands for technique 0's
    // untouched values.
    const std::vector<float> untouched = constant(material, 1, "sampleOffsets");

    // An unknown pass id, and a render notification even for 700, leave the constants as they
    // were.
    listener.notifyMaterialSetup(5, material);
    listener.notifyMaterialRender(700, material);
    EXPECT_EQ(untouched, constant(material, 0, "sampleOffsets"));

    // Pass 700 writes into technique 0 even though technique 1 is the best technique, and
    // technique 1 is left unchanged.
    listener.notifyMaterialSetup(700, material);
    EXPECT_EQ(flat(expected.verticalOffsets), constant(material, 0, "sampleOffsets"));
    EXPECT_EQ(untouched, constant(material, 1, "sampleOffsets"));

    // Pass 701 writes the horizontal offsets into technique 1 and leaves the vertical offsets
    // already in technique 0 in place.
    listener.notifyMaterialSetup(701, material);
    EXPECT_EQ(flat(expected.horizontalOffsets), constant(material, 1, "sampleOffsets"));
    EXPECT_EQ(flat(expected.verticalOffsets), constant(material, 0, "sampleOffsets"));
}

// The compositor's only texture is rt_other, so computeBloomWeights finds no rt_bloom0: the size
// stays 0 and the kernel arrays equal those of a default BloomKernel.
TEST(BloomPassesGL, WithoutRtBloom0NothingIsComputed)
{
    GLRoot& gl = GLRoot::get();
    Ogre::CompositorPtr compositor = Ogre::CompositorManager::getSingleton().create("test/noBloomTexture", "General");
    Ogre::CompositionTechnique* technique = compositor->createTechnique();
    Ogre::CompositionTechnique::TextureDefinition* def = technique->createTextureDefinition("rt_other");
    def->width = 64;
    def->height = 64;
    def->formatList.push_back(Ogre::PF_R8G8B8A8);
    // The output pass takes the previous content as its input, which gives the otherwise empty
    // compositor a valid pass-through.
    technique->getOutputTargetPass()->setInputMode(Ogre::CompositionTargetPass::IM_PREVIOUS);
    Ogre::CompositorInstance* instance =
        Ogre::CompositorManager::getSingleton().addCompositor(gl.viewport, "test/noBloomTexture");
    ASSERT_NE(nullptr, instance);

    HDRListener listener;
    listener.computeBloomWeights(instance);
    EXPECT_EQ(0, listener.bloomTextureSize);
    const BloomKernel zero;
    EXPECT_EQ(flat(zero.weights), flat(listener.sampleWeights));
    EXPECT_EQ(flat(zero.horizontalOffsets), flat(listener.horizontalOffsets));
    EXPECT_EQ(flat(zero.verticalOffsets), flat(listener.verticalOffsets));
    // Removed so that the shared viewport carries no compositor into the other tests.
    Ogre::CompositorManager::getSingleton().removeCompositor(gl.viewport, "test/noBloomTexture");
}
