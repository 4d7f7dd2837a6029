// Under X with the GL render system: the floor's material, one pass, draws inside the field
// what the faint tint under the additive grid drew in two passes at play distance, and marks
// the field's border with a rim that reads over dark and bright skies alike; the rim and the
// grid's lines keep their few pixels however near the camera is, and give the bloom nothing
// to pick. The Fire stage's walls close their corners.
#include "tests/game/render/GLRoot.h"

#include "game/stages/StageArena.h"
#include "game/stages/StageTables.h"
#include "scene_objects/World.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreRectangle2D.h>
#include <OgreRenderTexture.h>
#include <OgreTextureManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// A target of its own size, viewed by the fixture's camera.
struct Target {
    Target(const char* name, unsigned width, unsigned height)
    {
        texture = Ogre::TextureManager::getSingleton().createManual(name, "General", Ogre::TEX_TYPE_2D, width, height,
                                                                    0, Ogre::PF_BYTE_RGBA, Ogre::TU_RENDERTARGET);
        target = texture->getBuffer()->getRenderTarget();
        target->setAutoUpdated(false);
        viewport = target->addViewport(GLRoot::get().camera);
        viewport->setOverlaysEnabled(false);
    }
    ~Target()
    {
        target->removeAllViewports();
        Ogre::TextureManager::getSingleton().remove(texture);
    }
    Ogre::TexturePtr texture;
    Ogre::RenderTarget* target = nullptr;
    Ogre::Viewport* viewport = nullptr;
};

// What the target shows of the field: `shown` of it across and down from `from`. The smaller
// `shown`, the nearer the camera is; the camera sees a wall edge on where it shows much more
// of the field one way than the other.
struct View {
    Ogre::Vector2 from, shown;
};

// One corner of the field, `shown` of it each way: the field's borders run along the
// target's left and top edges.
View corner(float shown)
{
    return {Ogre::Vector2::ZERO, Ogre::Vector2(shown, shown)};
}

// Draws `material` over the whole target cleared to `background` and reads it back.
Frame drawnOver(Target& into, const Ogre::MaterialPtr& material, const Ogre::ColourValue& background, const View& view)
{
    GLRoot& gl = GLRoot::get();
    into.viewport->setBackgroundColour(background);
    Ogre::Rectangle2D rectangle(true);
    rectangle.setCorners(-1, 1, 1, -1);
    const Ogre::Vector2 from = view.from, across(view.shown.x, 0), down(0, view.shown.y);
    rectangle.setUVs(from, from + down, from + across, from + across + down);
    rectangle.setMaterial(material);
    rectangle.setRenderQueueGroup(Ogre::RENDER_QUEUE_MAIN);
    rectangle.setBoundingBox(Ogre::AxisAlignedBox::BOX_INFINITE);
    gl.sceneManager->getRootSceneNode()->attachObject(&rectangle);
    into.target->update();
    Frame frame(into.target);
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

Ogre::MaterialPtr floorMaterial()
{
    GLRoot::get();
    Ogre::MaterialPtr floor = Ogre::MaterialManager::getSingleton().getByName("border/TWOSIDE", "General");
    if (floor)
        floor->load();
    return floor;
}

TEST(FloorGL, OnePassDrawsTheTintedGridInsideAndAThinRimAlongTheBorder)
{
    Ogre::MaterialPtr floor = floorMaterial();
    ASSERT_TRUE(floor);
    ASSERT_NE(nullptr, floor->getBestTechnique());
    EXPECT_EQ(1u, floor->getBestTechnique()->getNumPasses());
    Ogre::MaterialPtr twoPasses = tintUnderGrid();

    // The game's screen. The rim, in its pixels in from the border: a bright line in the first
    // two, the dark edge in the third, a faint band up to the sixth, nothing from the eighth.
    Target screen("test/floor/screen", 640, 480);
    constexpr unsigned kLine = 1, kEdge = 2, kClear = 8;
    const Ogre::ColourValue dark(0.05f, 0.1f, 0.2f), warm(0.6f, 0.45f, 0.3f), bright(0.95f, 0.95f, 0.9f);
    // A tenth of the field across the screen, then a hundredth (ten times nearer), then a
    // thousandth: the camera right at the border.
    for (float shown : {0.1f, 0.01f, 0.001f}) {
        for (const Ogre::ColourValue& background : {dark, warm, bright}) {
            SCOPED_TRACE("shown " + std::to_string(shown) + " over " + Ogre::StringConverter::toString(background));
            const Frame expected = drawnOver(screen, twoPasses, background, corner(shown));
            const Frame drawn = drawnOver(screen, floor, background, corner(shown));

            // Inside the field, clear of the rim.
            int worst = 0, darkest = 255, brightest = 0;
            for (unsigned y = kClear; y < 480; y += 3) {
                for (unsigned x = kClear; x < 640; x += 3) {
                    for (int c = 0; c < 3; ++c)
                        worst = std::max(worst, std::abs(drawn.channel(x, y, c) - expected.channel(x, y, c)));
                    darkest = std::min(darkest, drawn.grey(x, y));
                    brightest = std::max(brightest, drawn.grey(x, y));
                }
            }
            // The two passes round the tinted colour to 8 bits before the grid is added.
            EXPECT_LE(worst, 2);
            // Lines and cells: the grid shows, where the screen spans some of its cells.
            if (shown >= 0.1f) {
                EXPECT_GT(brightest - darkest, 10);
            }

            // Along both borders, away from the corner: a bright amber line, and inside it an
            // edge darker than the floor alone would be there, whatever lies behind.
            struct Probe {
                const char* border;
                unsigned lineX, lineY, edgeX, edgeY;
            };
            const Probe probes[] = {{"left", kLine, 150, kEdge, 150}, {"top", 200, kLine, 200, kEdge}};
            for (const Probe& p : probes) {
                SCOPED_TRACE(p.border);
                const int red = drawn.channel(p.lineX, p.lineY, 0), blue = drawn.channel(p.lineX, p.lineY, 2);
                EXPECT_GE(red, 230);
                EXPECT_GE(red - blue, 60);
                EXPECT_LT(drawn.grey(p.edgeX, p.edgeY), 70);
                EXPECT_LT(drawn.grey(p.edgeX, p.edgeY), expected.grey(p.edgeX, p.edgeY) - 5);
            }
        }
    }
    Ogre::MaterialManager::getSingleton().remove(twoPasses);
}

// `shown` of the field around a crossing of two grid lines, the crossing in the middle: the
// crossing nearest the field's middle, from the grid unit's texture transform (grid lines lie
// where the transformed coordinate is whole).
View aroundACrossing(const Ogre::MaterialPtr& floor, const Ogre::Vector2& shown)
{
    const Ogre::Matrix4& toGrid = floor->getTechnique(0)->getPass(0)->getTextureUnitState(0)->getTextureTransform();
    const Ogre::Vector3 middle = toGrid * Ogre::Vector3(0.5f, 0.5f, 0);
    const Ogre::Vector3 crossing = toGrid.inverse() * Ogre::Vector3(std::round(middle.x), std::round(middle.y), 0);
    return {Ogre::Vector2(crossing.x, crossing.y) - shown / 2, shown};
}

// The grid line that crosses the frame's middle, seen along a row (a vertical line) or a
// column (a horizontal one) an eighth of the frame off the middle: how far its brightest
// pixel rises above the darkest of that row or column, and over how many pixels it stays
// above half that rise.
struct LineProfile {
    int rise;
    int width;
};
LineProfile lineThroughTheMiddle(const Frame& frame, unsigned width, unsigned height, bool vertical)
{
    const unsigned length = vertical ? width : height, middle = length / 2;
    const auto grey = [&](unsigned along) {
        return vertical ? frame.grey(along, height / 2 + height / 8) : frame.grey(width / 2 + width / 8, along);
    };
    int darkest = 255;
    for (unsigned i = 0; i < length; ++i)
        darkest = std::min(darkest, grey(i));
    // Within a sixteenth of the frame of its middle, clear of any other line at play distance.
    const unsigned reach = length / 16;
    unsigned peak = middle;
    for (unsigned i = middle - reach; i <= middle + reach; ++i) {
        if (grey(i) > grey(peak))
            peak = i;
    }
    const int rise = grey(peak) - darkest;
    int above = 0;
    for (unsigned i = middle - reach; i <= middle + reach; ++i)
        above += 2 * (grey(i) - darkest) >= rise;
    return {rise, above};
}

// The grid's lines, as the rim, keep their few pixels however near the camera comes (a
// picture's lines stretched over the plane would broaden into soft bars) and their brightness
// at play distance; so do the lines across a wall seen edge on, whose other lines crowd.
TEST(FloorGL, GridLinesKeepAFewPixelsNearAndFar)
{
    Ogre::MaterialPtr floor = floorMaterial();
    ASSERT_TRUE(floor);
    Target screen("test/floor/screen", 640, 480);
    const Ogre::ColourValue dark(0.05f, 0.1f, 0.2f);
    const struct {
        const char* what;
        Ogre::Vector2 shown;
        bool vertical, horizontal; // the lines measured
    } cases[] = {
        {"play distance", {0.1f, 0.1f}, true, true},
        {"ten times nearer", {0.01f, 0.01f}, true, true},
        {"a hundred times nearer", {0.001f, 0.001f}, true, true},
        {"edge on, near across", {0.002f, 0.5f}, true, false},
        {"edge on, near down", {0.5f, 0.002f}, false, true},
        {"edge on, at play distance across", {0.1f, 0.5f}, true, false},
        {"edge on, at play distance down", {0.5f, 0.1f}, false, true},
    };
    // The first row sets the brightness the others keep.
    int playRise[2] = {};
    for (const auto& c : cases) {
        const Frame drawn = drawnOver(screen, floor, dark, aroundACrossing(floor, c.shown));
        for (bool vertical : {true, false}) {
            if (!(vertical ? c.vertical : c.horizontal))
                continue;
            SCOPED_TRACE(std::string(c.what) + (vertical ? ", the vertical line" : ", the horizontal line"));
            const LineProfile line = lineThroughTheMiddle(drawn, 640, 480, vertical);
            if (playRise[vertical] == 0)
                playRise[vertical] = line.rise;
            EXPECT_GT(line.rise, 60);
            EXPECT_GE(line.rise, playRise[vertical] * 9 / 10);
            EXPECT_GE(line.width, 1);
            EXPECT_LE(line.width, 4);
        }
    }
}

// The bloom draws the scene into a target of 64 × 64 and picks what is brighter than 0.7 in a
// channel. There the rim and the grid's lines shrink with the picture: over a dark sky they
// leave nothing to pick, even with the camera right at the border or at a crossing of lines.
TEST(FloorGL, TheRimAndTheGridGiveTheBloomNothingToPick)
{
    Ogre::MaterialPtr floor = floorMaterial();
    ASSERT_TRUE(floor);
    Target bloom("test/floor/bloom", 64, 64);
    const Ogre::ColourValue dark(0.05f, 0.1f, 0.2f);
    for (float shown : {0.1f, 0.01f, 0.001f}) {
        for (bool atTheBorder : {true, false}) {
            SCOPED_TRACE("shown " + std::to_string(shown) + (atTheBorder ? " at the border" : " at a crossing"));
            const Frame drawn = drawnOver(bloom, floor, dark,
                                          atTheBorder ? corner(shown) : aroundACrossing(floor, {shown, shown}));
            int brightest = 0;
            for (unsigned y = 0; y < 64; ++y) {
                for (unsigned x = 0; x < 64; ++x) {
                    for (int c = 0; c < 3; ++c)
                        brightest = std::max(brightest, drawn.channel(x, y, c));
                }
            }
            EXPECT_LE(brightest, int(0.7f * 255));
        }
    }
}

// Where two of the Fire stage's walls meet, the corner line is drawn whole: seen from inside,
// with the camera running along a wall towards a corner as the player's does, no pixel shows
// the sky, frame after frame. Two walls stand turned a hair short of a quarter turn, which opens
// two of the corners by far less than a pixel: a crack that shows a dot of sky here and there
// along the line, somewhere else in every frame.
TEST(FloorGL, TheFireWallsShowNoSkyThroughTheirCorners)
{
    ASSERT_TRUE(floorMaterial());
    GLRoot& gl = GLRoot::get();
    Ogre::Camera* camera = gl.camera;
    const Ogre::Radian fov = camera->getFOVy();
    const Ogre::Real nearClip = camera->getNearClipDistance(), aspect = camera->getAspectRatio();
    // As the game's camera.
    camera->setFOVy(Ogre::Degree(70));
    camera->setNearClipDistance(5);
    camera->setAspectRatio(640.0f / 480.0f);
    Ogre::SceneNode* eye = gl.sceneManager->getRootSceneNode()->createChildSceneNode();
    eye->setFixedYawAxis(true);
    eye->attachObject(camera);
    Target screen("test/floor/screen", 640, 480);
    const Ogre::ColourValue sky(0.05f, 0.02f, 0.02f);
    screen.viewport->setBackgroundColour(sky);
    const auto isSky = [&](const Frame& frame, unsigned x, unsigned y) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(frame.channel(x, y, c) - int(std::lround(sky[c] * 255))) > 1)
                return false;
        }
        return true;
    };

    SceneObjects::World world(gl.sceneManager, 0);
    const Ogre::Real s = Solvane::stages::kArenas[Solvane::stages::kFireStage].fieldSize;
    Solvane::stages::buildWalls(world, s, true);

    // Each corner, reached along either of its walls, the player 7 units in from the wall and
    // the camera behind it as in play: 30 back, 15 up, looking 0.25 radians down, so that the
    // corner's line runs aslant across the rows. Every ray from the camera meets a wall well
    // before it could pass over or under one.
    for (float cx : {1.0f, -1.0f}) {
        for (float cz : {1.0f, -1.0f}) {
            for (bool alongX : {false, true}) {
                const Ogre::Vector3 corner(cx * s, 0, cz * s);
                const Ogre::Vector3 along = alongX ? Ogre::Vector3(cx, 0, 0) : Ogre::Vector3(0, 0, cz);
                const Ogre::Vector3 inward = alongX ? Ogre::Vector3(0, 0, -cz) : Ogre::Vector3(-cx, 0, 0);
                const Ogre::Vector3 look = along * std::cos(0.25f) - Ogre::Vector3(0, std::sin(0.25f), 0);
                int skyShown = 0;
                std::string first;
                for (Ogre::Real ahead = 20; ahead <= 360; ahead += 10) {
                    const Ogre::Vector3 player = corner - along * ahead + inward * 7;
                    eye->setPosition(player - along * 30 + Ogre::Vector3(0, 15, 0));
                    eye->setDirection(look, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
                    screen.target->update();
                    const Frame drawn(screen.target);
                    for (unsigned y = 0; y < 480; ++y) {
                        for (unsigned x = 0; x < 640; ++x) {
                            if (!isSky(drawn, x, y))
                                continue;
                            if (skyShown++ == 0)
                                first = std::to_string(ahead) + " units ahead, at " + std::to_string(x) + ", " +
                                        std::to_string(y);
                        }
                    }
                }
                SCOPED_TRACE("the corner at " + Ogre::StringConverter::toString(corner) + " along " +
                             (alongX ? "x" : "z") + "; first " + first);
                EXPECT_EQ(0, skyShown);
            }
        }
    }
    eye->detachObject(camera);
    gl.sceneManager->destroySceneNode(eye);
    camera->setFOVy(fov);
    camera->setNearClipDistance(nearClip);
    camera->setAspectRatio(aspect);
}

}
