// The game holds back, at start-up, exactly the materials of the result screen's six
// backgrounds (how holding back works is shown under X, DeferredPicturesGLTest.cpp).
#include "game/render/SVDeferredPictures.h"

#include "tests/support/HeadlessOgre.h"

#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Solvane::SVDeferredPictures;

// The game holds back exactly the materials of the six result backgrounds of its data set.
TEST(DeferredResultBackgrounds, AreTheMaterialsOfTheResultElements) {
    TestSupport::HeadlessOgre::get();
    const std::vector<std::string> held = SVDeferredPictures::resultBackgrounds();
    EXPECT_EQ(6u, held.size());
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    for (int i = 1; i <= 6; ++i) {
        const std::string element = "result/back" + std::to_string(i);
        const Ogre::String name = overlays.getOverlayElement(element)->getMaterialName();
        EXPECT_NE(std::find(held.begin(), held.end(), name), held.end()) << element << " wears " << name;
    }
    for (const char* shownAtOnce : {"opening/title", "opening/copy", "action/fade", "system/close"}) {
        const Ogre::String name = overlays.getOverlayElement(shownAtOnce)->getMaterialName();
        EXPECT_EQ(std::find(held.begin(), held.end(), name), held.end()) << shownAtOnce;
    }
}

}
