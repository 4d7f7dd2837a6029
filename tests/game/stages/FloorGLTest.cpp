// Under X with the GL render system: the floor's material, one pass, draws inside the field
// what the faint tint under the additive grid drew in two passes, and marks the field's border
// with a rim that reads over dark and bright skies alike.
#include "tests/game/render/GLRoot.h"

#include <OgreRectangle2D.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// The window shows one corner of the field, a tenth of it each way: the field's borders run
// along the window's left and top edges, and the rim is drawn larger than its picture.
constexpr float kShown = 0.1f;

// Draws `material` over the whole window cleared to `background` and reads the frame back.
Frame drawnOver(const Ogre::MaterialPtr& material, const Ogre::ColourValue& background)
{
    GLRoot& gl = GLRoot::get();
    gl.viewport->setBackgroundColour(background);
    Ogre::Rectangle2D rectangle(true);
    rectangle.setCorners(-1, 1, 1, -1);
    rectangle.setUVs({0, 0}, {0, kShown}, {kShown, 0}, {kShown, kShown});
    rectangle.setMaterial(material);
    rectangle.setRenderQueueGroup(Ogre::RENDER_QUEUE_MAIN);
    rectangle.setBoundingBox(Ogre::AxisAlignedBox::BOX_INFINITE);
    gl.sceneManager->getRootSceneNode()->attachObject(&rectangle);
    gl.root->renderOneFrame(0.01f);
    Frame frame(gl.window);
    gl.sceneManager->getRootSceneNode()->detachObject(&rectangle);
    return frame;
}

// The floor as it was drawn before it had a rim: the tint (20 40 70 at 60/255) blended over
// the scene, then the grid added.
Ogre::MaterialPtr tintUnderGrid()
{
    Ogre::MaterialPtr twoPasses = Ogre::MaterialManager::getSingleton().create("test/floor/two_passes", "General");
    Ogre::Pass* tint = twoPasses->getTechnique(0)->getPass(0);
    tint->setLightingEnabled(false);
    tint->setDepthWriteEnabled(false);
    tint->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    Ogre::TextureUnitState* tintUnit = tint->createTextureUnitState("white.png");
    tintUnit->setColourOperationEx(Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL, Ogre::LBS_CURRENT,
                                   Ogre::ColourValue(20 / 255.0f, 40 / 255.0f, 70 / 255.0f));
    tintUnit->setAlphaOperation(Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL, Ogre::LBS_CURRENT, 60 / 255.0f);
    Ogre::Pass* grid = twoPasses->getTechnique(0)->createPass();
    grid->setLightingEnabled(false);
    grid->setDepthWriteEnabled(false);
    grid->setSceneBlending(Ogre::SBT_ADD);
    Ogre::TextureUnitState* gridUnit = grid->createTextureUnitState("stages_grid.jpg");
    gridUnit->setTextureScale(0.025f, 0.025f);
    gridUnit->setTextureFiltering(Ogre::TFO_TRILINEAR);
    twoPasses->load();
    return twoPasses;
}

TEST(FloorGL, OnePassDrawsTheTintedGridInsideAndARimAlongTheBorder)
{
    GLRoot& gl = GLRoot::get();
    Ogre::MaterialPtr floor = Ogre::MaterialManager::getSingleton().getByName("border/TWOSIDE", "General");
    ASSERT_TRUE(floor);
    floor->load();
    EXPECT_EQ(1u, floor->getTechnique(0)->getNumPasses());
    Ogre::MaterialPtr twoPasses = tintUnderGrid();

    const unsigned width = gl.window->getWidth(), height = gl.window->getHeight();
    // Window pixels per pixel of the rim's picture (512 across the field), each way.
    const float acrossX = width / (512 * kShown), acrossY = height / (512 * kShown);
    // The rim's rows in from the border: the bright line in rows 0 to 2, the dark edge in
    // row 3, a faint band in rows 4 to 6; the middle of each row in window pixels.
    const auto rowX = [&](float row) { return unsigned((row + 0.5f) * acrossX); };
    const auto rowY = [&](float row) { return unsigned((row + 0.5f) * acrossY); };

    const Ogre::ColourValue dark(0.05f, 0.1f, 0.2f), warm(0.6f, 0.45f, 0.3f), bright(0.95f, 0.95f, 0.9f);
    for (const Ogre::ColourValue& background : {dark, warm, bright}) {
        SCOPED_TRACE(Ogre::StringConverter::toString(background));
        const Frame expected = drawnOver(twoPasses, background);
        const Frame drawn = drawnOver(floor, background);

        // Inside the field, clear of the rim's rows and their filtering.
        int worst = 0, darkest = 255, brightest = 0;
        for (unsigned y = rowY(8); y < height; y += 3) {
            for (unsigned x = rowX(8); x < width; x += 3) {
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(drawn.channel(x, y, c) - expected.channel(x, y, c)));
                darkest = std::min(darkest, drawn.grey(x, y));
                brightest = std::max(brightest, drawn.grey(x, y));
            }
        }
        // The two passes round the tinted colour to 8 bits before the grid is added.
        EXPECT_LE(worst, 2);
        // Lines and cells: the grid shows.
        EXPECT_GT(brightest - darkest, 10);

        // Along both borders, away from the corner and from the grid's lines: a bright amber
        // line, and inside it an edge darker than the floor alone would be there, whatever lies
        // behind.
        struct Probe {
            const char* border;
            unsigned lineX, lineY, edgeX, edgeY;
        };
        const unsigned alongX = unsigned(0.3f * width), alongY = unsigned(0.3f * height);
        const Probe probes[] = {{"left", rowX(2), alongY, rowX(3), alongY}, {"top", alongX, rowY(2), alongX, rowY(3)}};
        for (const Probe& p : probes) {
            SCOPED_TRACE(p.border);
            const int red = drawn.channel(p.lineX, p.lineY, 0), blue = drawn.channel(p.lineX, p.lineY, 2);
            EXPECT_GE(red, 230);
            EXPECT_GE(red - blue, 60);
            EXPECT_LT(drawn.grey(p.edgeX, p.edgeY), 70);
            EXPECT_LT(drawn.grey(p.edgeX, p.edgeY), expected.grey(p.edgeX, p.edgeY) - 5);
        }
    }
    Ogre::MaterialManager::getSingleton().remove(twoPasses);
}

}
