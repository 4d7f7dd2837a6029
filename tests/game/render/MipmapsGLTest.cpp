// Under X with the GL render system: a texture whose mipmaps were made on the CPU, drawn much
// smaller than it is, shows the mean of its pixels, as it does with the engine's own mipmaps.
#include "game/render/SVTextureMipmaps.h"
#include "tests/game/render/GLRoot.h"
#include "tests/support/LogCapture.h"

#include <OgreRectangle2D.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {


TEST(MipmapsGL, AFineCheckerboardDrawnSmallIsGrey) {
    GLRoot& gl = GLRoot::get();
    Solvane::SVTextureMipmaps mipmaps;
    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps(5);

    // A 64 × 64 board of single black and white pixels, from a file like every texture.
    TestSupport::ScratchDir folder;
    Ogre::Image board(Ogre::PF_BYTE_RGBA, 64, 64);
    for (Ogre::uint32 y = 0; y < 64; ++y)
        for (Ogre::uint32 x = 0; x < 64; ++x)
            board.setColourAt((x + y) % 2 ? Ogre::ColourValue::White : Ogre::ColourValue::Black, x, y, 0);
    board.save(folder.file("mipmaps_board.png"));
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(folder.path(), "FileSystem", "MipmapsTest");
    groups.initialiseResourceGroup("MipmapsTest");

    TestSupport::LogCapture log;
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create("test/mipmaps/board", "MipmapsTest");
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(false);
    pass->setDepthCheckEnabled(false);
    pass->createTextureUnitState("mipmaps_board.png");

    // 8 × 8 pixels of the 320 × 240 window, in its middle.
    auto rectangle = std::make_unique<Ogre::Rectangle2D>(true);
    rectangle->setCorners(-8.0f / 320, 8.0f / 240, 8.0f / 320, -8.0f / 240);
    rectangle->setMaterial(material);
    rectangle->setRenderQueueGroup(Ogre::RENDER_QUEUE_MAIN);
    rectangle->setBoundingBox(Ogre::AxisAlignedBox::BOX_INFINITE);
    gl.sceneManager->getRootSceneNode()->attachObject(rectangle.get());
    gl.root->renderOneFrame(0.01f);
    const Frame frame(gl.window);
    gl.sceneManager->getRootSceneNode()->detachObject(rectangle.get());

    const Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().getByName("mipmaps_board.png", "MipmapsTest");
    ASSERT_TRUE(texture);
    EXPECT_EQ(5u, texture->getNumMipmaps());
    EXPECT_NE(std::string::npos, log.text().find("'mipmaps_board.png': Loading 1 faces(PF_A8B8G8R8,64x64x1) with 5 custom mipmaps"))
        << log.text();
    for (unsigned y = 117; y < 123; ++y)
        for (unsigned x = 157; x < 163; ++x)
            EXPECT_NEAR(128, frame.grey(x, y), 12) << x << ", " << y;
    groups.destroyResourceGroup("MipmapsTest");
}

}
