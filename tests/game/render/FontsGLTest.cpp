// Under X with the GL render system: the game's fonts build their glyph textures without a
// complaint from FreeType, and text drawn in them still leaves room for its spaces (the space
// is not among the glyphs: it has nothing to draw).
#include "tests/game/render/GLRoot.h"
#include "tests/support/LogCapture.h"

#include <OgreFont.h>
#include <OgreFontManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayManager.h>
#include <OgreTextAreaOverlayElement.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Columns from the leftmost to the rightmost lit pixel in rows top..top+height, or 0.
int litWidth(const Frame& frame, unsigned top, unsigned height, unsigned width)
{
    int left = int(width), right = -1;
    for (unsigned y = top; y < top + height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            if (frame.grey(x, y) > 100) {
                left = std::min(left, int(x));
                right = std::max(right, int(x));
            }
        }
    }
    return right < left ? 0 : right - left + 1;
}

TEST(FontsGL, GlyphsLoadQuietlyAndSpacesKeepTheirRoom)
{
    GLRoot& gl = GLRoot::get();
    gl.viewport->setBackgroundColour(Ogre::ColourValue::Black);
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    Ogre::Overlay* overlay = overlays.create("test/fonts");
    auto* panel = static_cast<Ogre::OverlayContainer*>(overlays.createOverlayElement("Panel", "test/fonts/panel"));
    panel->setMetricsMode(Ogre::GMM_PIXELS);
    panel->setDimensions(gl.window->getWidth(), gl.window->getHeight());
    overlay->add2D(panel);
    const char* const captions[] = {"00", "0 0"};
    Ogre::TextAreaOverlayElement* texts[2];
    for (int i = 0; i < 2; ++i) {
        texts[i] = static_cast<Ogre::TextAreaOverlayElement*>(
            overlays.createOverlayElement("TextArea", "test/fonts/text" + std::to_string(i)));
        texts[i]->setMetricsMode(Ogre::GMM_PIXELS);
        texts[i]->setPosition(10, 20 + 60 * i);
        texts[i]->setDimensions(200, 40);
        texts[i]->setCharHeight(32);
        texts[i]->setColour(Ogre::ColourValue::White);
        texts[i]->setCaption(captions[i]);
        panel->addChild(texts[i]);
    }
    overlay->show();

    for (const char* name : {"SVFont", "SVFontBold", "SVFontJP"}) {
        SCOPED_TRACE(name);
        Ogre::FontPtr font = Ogre::FontManager::getSingleton().getByName(name, "General");
        ASSERT_TRUE(font);
        {
            TestSupport::LogCapture log;
            font->load();
            EXPECT_FALSE(log.contains("Freetype")) << log.text();
        }
        for (Ogre::TextAreaOverlayElement* text : texts)
            text->setFontName(name);
        gl.root->renderOneFrame(0.01f);
        const Frame frame(gl.window);
        const int plain = litWidth(frame, 20, 40, gl.window->getWidth());
        const int spaced = litWidth(frame, 80, 40, gl.window->getWidth());
        EXPECT_GT(plain, 10) << "the digits are drawn";
        // A space takes about a digit's width, near a third of the wider text.
        EXPECT_GT(spaced - plain, spaced / 5) << plain << " against " << spaced;
    }
    overlays.destroy(overlay);
}

}
