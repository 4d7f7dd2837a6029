// Under X with the GL render system: the floor's material, one pass, draws what the faint
// tint under the additive grid drew in two.
#include "tests/game/render/GLRoot.h"

#include <OgreRectangle2D.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// Draws `material` over the whole window cleared to `background` and reads the frame back.
Frame drawnOver(const Ogre::MaterialPtr& material, const Ogre::ColourValue& background)
{
    GLRoot& gl = GLRoot::get();
    gl.viewport->setBackgroundColour(background);
    Ogre::Rectangle2D rectangle(true);
    rectangle.setCorners(-1, 1, 1, -1);
    rectangle.setMaterial(material);
    rectangle.setRenderQueueGroup(Ogre::RENDER_QUEUE_MAIN);
    rectangle.setBoundingBox(Ogre::AxisAlignedBox::BOX_INFINITE);
    gl.sceneManager->getRootSceneNode()->attachObject(&rectangle);
    gl.root->renderOneFrame(0.01f);
    Frame frame(gl.window);
    gl.sceneManager->getRootSceneNode()->detachObject(&rectangle);
    return frame;
}

TEST(FloorGL, OnePassLooksLikeTheTintUnderTheGrid)
{
    GLRoot& gl = GLRoot::get();
    Ogre::MaterialPtr floor = Ogre::MaterialManager::getSingleton().getByName("border/TWOSIDE", "General");
    ASSERT_TRUE(floor);
    floor->load();
    EXPECT_EQ(1u, floor->getTechnique(0)->getNumPasses());

    // The floor as it was drawn: the tint blended over the scene, then the grid added.
    Ogre::MaterialPtr twoPasses = Ogre::MaterialManager::getSingleton().create("test/floor/two_passes", "General");
    Ogre::Pass* tint = twoPasses->getTechnique(0)->getPass(0);
    tint->setLightingEnabled(false);
    tint->setDepthWriteEnabled(false);
    tint->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    tint->createTextureUnitState("stages_tint.png");
    Ogre::Pass* grid = twoPasses->getTechnique(0)->createPass();
    grid->setLightingEnabled(false);
    grid->setDepthWriteEnabled(false);
    grid->setSceneBlending(Ogre::SBT_ADD);
    Ogre::TextureUnitState* gridUnit = grid->createTextureUnitState("stages_grid.jpg");
    gridUnit->setTextureScale(0.025f, 0.025f);
    gridUnit->setTextureFiltering(Ogre::TFO_TRILINEAR);
    twoPasses->load();

    // A dark sky, a bright one, and one bright enough that the grid's lines saturate.
    for (const Ogre::ColourValue& background :
         {Ogre::ColourValue(0.05f, 0.1f, 0.2f), Ogre::ColourValue(0.6f, 0.45f, 0.3f), Ogre::ColourValue(0.95f, 0.95f, 0.9f)}) {
        SCOPED_TRACE(Ogre::StringConverter::toString(background));
        const Frame expected = drawnOver(twoPasses, background);
        const Frame drawn = drawnOver(floor, background);
        int worst = 0, darkest = 255, brightest = 0;
        for (unsigned y = 0; y < gl.window->getHeight(); y += 3) {
            for (unsigned x = 0; x < gl.window->getWidth(); x += 3) {
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(drawn.channel(x, y, c) - expected.channel(x, y, c)));
                darkest = std::min(darkest, drawn.grey(x, y));
                brightest = std::max(brightest, drawn.grey(x, y));
            }
        }
        // The two passes round the tinted colour to 8 bits before the grid is added.
        EXPECT_LE(worst, 2) << "a corner drawn " << drawn.channel(0, 0, 0) << " " << drawn.channel(0, 0, 1) << " "
                            << drawn.channel(0, 0, 2) << ", expected " << expected.channel(0, 0, 0) << " "
                            << expected.channel(0, 0, 1) << " " << expected.channel(0, 0, 2);
        // Lines and cells: the grid shows.
        EXPECT_GT(brightest - darkest, 10);
    }
    Ogre::MaterialManager::getSingleton().remove(twoPasses);
}

}
