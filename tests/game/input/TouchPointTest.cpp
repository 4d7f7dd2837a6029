/*
 * Tests findTouchInside against a panel in relative metrics spanning x 0.25 to 0.75 and y 0.5 to
 * 0.75, filling the global touchPoints map directly. The cases check that edges count as inside
 * and that the smallest id inside wins. They also check that id 0 gives the same result as no
 * touch, and that the pointer's id comes back unchanged.
 */
#include "game/input/TouchPoint.h"

#include "platform/Touch.h"
#include "tests/support/HeadlessOgre.h"

#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <gtest/gtest.h>

#include <cstdint>

using namespace Solvane;

namespace {

class FindTouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Ogre must be running before the overlay manager singleton exists. touchPoints is global,
        // so it is cleared in both SetUp and TearDown to keep tests apart.
        TestSupport::HeadlessOgre::get();
        touchPoints.clear();
        Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
        element = overlays.createOverlayElement("Panel", "test/touchArea");
        // Relative metrics put the panel in screen fractions, the same space as the touch
        // coordinates used here.
        element->setMetricsMode(Ogre::GMM_RELATIVE);
        // Binary fractions, so that the edges compare exactly.
        element->setDimensions(0.5f, 0.25f);
        // With width 0.5 and height 0.25 from 0.25, 0.5, the right edge is at 0.75 and the bottom
        // edge at 0.75.
        element->setPosition(0.25f, 0.5f);
    }
    void TearDown() override {
        touchPoints.clear();
        Ogre::OverlayManager::getSingleton().destroyOverlayElement(element);
    }
    Ogre::OverlayElement* element = nullptr;
};

TEST_F(FindTouchTest, EdgesCountAsInside) {
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {0.25f, 0.5f, true},      // top left corner
        {0.75f, 0.75f, true},     // bottom right corner
        {0.5f, 0.6f, true},
        {0.2499f, 0.6f, false},
        {0.7501f, 0.6f, false},
        {0.5f, 0.4999f, false},
        {0.5f, 0.7501f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        touchPoints.clear();
        // Id 5 is any non-zero id, since 0 is also the result for no touch.
        touchPoints[5] = {c.x, c.y};
        EXPECT_EQ(findTouchInside(element), c.inside ? 5 : 0);
    }
}

TEST_F(FindTouchTest, TheSmallestIdInsideWinsAndIdZeroReadsAsNoTouch) {
    EXPECT_EQ(findTouchInside(element), 0);
    touchPoints[2] = {0.0f, 0.0f};  // outside
    // Ids 9 and 4 are both inside and 4 is returned, whatever order they were added in.
    touchPoints[9] = {0.5f, 0.6f};
    touchPoints[4] = {0.3f, 0.7f};
    EXPECT_EQ(findTouchInside(element), 4);
    touchPoints[0] = {0.5f, 0.6f};
    // Id 0 inside is the smallest id, yet the result is 0, the same value as no touch.
    EXPECT_EQ(findTouchInside(element), 0);
}

// The held mouse button is a touch point like a finger; its id reads as itself, never as a
// negative number.
TEST_F(FindTouchTest, ThePointerIsFoundWithItsOwnId) {
    const std::uint32_t pointer = Platform::kPointerTouchId;
    enum class Finger { None, Inside, Outside };
    struct Case {
        const char* name;
        Finger finger;
        bool pointerInside;
        // Held as int64 so that any 32-bit unsigned pointer id stays positive.
        std::int64_t found;
    };
    // When both are inside, finger 3 beats the pointer, as the smallest id inside wins.
    const Case cases[] = {
        {"the pointer alone", Finger::None, true, pointer},
        {"the pointer beside a finger outside", Finger::Outside, true, pointer},
        {"a finger inside before the pointer", Finger::Inside, true, 3},
        {"the pointer outside", Finger::Inside, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        touchPoints.clear();
        // The pointer is at 0.5, 0.6 (inside) or at 0.9, 0.1 (outside); finger 3 is at 0.3, 0.7
        // (inside) or at 0.1, 0.1 (outside).
        touchPoints[pointer] = c.pointerInside ? TouchPoint{0.5f, 0.6f} : TouchPoint{0.9f, 0.1f};
        if (c.finger != Finger::None)
            touchPoints[3] = c.finger == Finger::Inside ? TouchPoint{0.3f, 0.7f} : TouchPoint{0.1f, 0.1f};
        // The result equals the pointer id here only if it kept its unsigned value when widened to
        // int64.
        EXPECT_EQ(static_cast<std::int64_t>(findTouchInside(element)), c.found);
    }
}

}
