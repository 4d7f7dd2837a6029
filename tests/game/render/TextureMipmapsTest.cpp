/*
 * Checks three things: how many mipmap levels a picture of a given size receives, the box filter
 * that builds each level from the one above, and the `SVTextureMipmaps` object. While that object
 * exists it replaces the engine's png codec. A png opened for a texture then decodes with that
 * texture's mipmap count, and any other png decodes with none. Once it is destroyed, the engine's
 * own codec and an empty loading listener are back. The free functions run without an engine. The
 * fixture tests start the shared headless engine first and remove every texture they create.
 */
#include "game/render/SVMipmapImageCodec.h"
#include "game/render/SVTextureMipmaps.h"

#include "tests/support/HeadlessOgre.h"
#include "tests/support/ScratchDir.h"

#include <OgreImage.h>
#include <OgreResourceGroupManager.h>
#include <OgreTexture.h>
#include <OgreTextureManager.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Solvane;

namespace {

// Each case expects log2 of the longer side, capped at the wanted number. For example, 128 × 32
// could halve seven times before reaching a pixel but stops at 5, 1 × 16 halves four times, and 1
// × 1 has nothing to halve.
TEST(TextureMipmaps, CountStopsAtOnePixelOrAtTheWantedNumber) {
    struct Case {
        Ogre::uint32 width, height, wanted, expected;
    };
    const Case cases[] = {
        {8, 8, 5, 3},     {32, 32, 5, 5},  {64, 64, 5, 5},   {128, 32, 5, 5},
        {8, 2, 5, 3},     {2, 1, 5, 1},    {1, 1, 5, 0},     {64, 64, 0, 0},
        {64, 64, Ogre::MIP_UNLIMITED, 6}, {1, 16, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " wanting " << c.wanted);
        EXPECT_EQ(c.expected, mipmapCount(c.width, c.height, c.wanted));
    }
}

// A grey picture of PF_BYTE_L from rows of values.
Ogre::Image greyPicture(const std::vector<std::vector<int>>& rows) {
    // The rows must not be empty. The width is taken from the first row, so every row is expected
    // to be that long.
    const Ogre::uint32 height = Ogre::uint32(rows.size()), width = Ogre::uint32(rows[0].size());
    Ogre::Image image(Ogre::PF_BYTE_L, width, height);
    for (Ogre::uint32 y = 0; y < height; ++y)
        for (Ogre::uint32 x = 0; x < width; ++x)
            *image.getData(x, y) = Ogre::uchar(rows[y][x]);
    return image;
}

// Reads one mipmap level of face 0 in row order. `rowPitch` counts pixels, and a PF_BYTE_L pixel
// is a single byte, so y * rowPitch + x indexes the byte of pixel (x, y) even when rows are
// padded.
std::vector<int> level(const Ogre::Image& image, size_t mipmap) {
    const Ogre::PixelBox box = image.getPixelBox(0, mipmap);
    std::vector<int> values;
    for (Ogre::uint32 y = 0; y < box.getHeight(); ++y)
        for (Ogre::uint32 x = 0; x < box.getWidth(); ++x)
            values.push_back(box.data[y * box.rowPitch + x]);
    return values;
}

// A 4 × 4 picture halves twice, to 2 × 2 and then to 1 × 1. Each 2 × 2 block is checked
// separately: 0, 40, 80 and 120 average to 60, and 0, 255, 255 and 0 average to 127.5.
TEST(TextureMipmaps, EachLevelIsTheMeanOfTwoByTwoAbove) {
    const Ogre::Image picture = greyPicture({
        {0, 40, 200, 200},
        {80, 120, 200, 200},
        {10, 10, 0, 255},
        {10, 10, 255, 0},
    });
    Ogre::Image image;
    // The wanted count of 5 is more than a 4 × 4 picture allows, so the result holds 2 mipmaps.
    ASSERT_TRUE(mipmapped(picture, 5, image));
    ASSERT_EQ(2u, image.getNumMipmaps());
    EXPECT_EQ(4u, image.getWidth());
    // Level 0 must come through unchanged.
    EXPECT_EQ((std::vector<int>{0, 40, 200, 200, 80, 120, 200, 200, 10, 10, 0, 255, 10, 10, 255, 0}), level(image, 0));
    // Means of 60, 200, 10 and 127.5; a byte filter may round either way.
    const std::vector<int> half = level(image, 1);
    const int expectedHalf[] = {60, 200, 10, 127};
    ASSERT_EQ(4u, half.size());
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expectedHalf[i], half[i], 1) << i;
    const std::vector<int> quarter = level(image, 2);
    ASSERT_EQ(1u, quarter.size());
    // The last level averages values that were already rounded, so its tolerance is wider than the
    // one used for the level above.
    EXPECT_NEAR((60 + 200 + 10 + 127.5) / 4, quarter[0], 1.5);
}

// Once a side reaches one pixel it stays at one while the other side keeps halving. A 4 × 2
// picture becomes 2 × 1 and then 1 × 1. Each column pair (0, 0) … (40, 40) averages first, to 50
// and 120, and those two then average to 85.
TEST(TextureMipmaps, WideAndTallPicturesHalveDownToAPixel) {
    Ogre::Image wide;
    ASSERT_TRUE(mipmapped(greyPicture({{0, 100, 200, 40}, {0, 100, 200, 40}}), 5, wide));
    ASSERT_EQ(2u, wide.getNumMipmaps());
    const Ogre::PixelBox first = wide.getPixelBox(0, 1);
    EXPECT_EQ(2u, first.getWidth());
    EXPECT_EQ(1u, first.getHeight());
    EXPECT_EQ(1u, wide.getPixelBox(0, 2).getWidth());
    const std::vector<int> row = level(wide, 1);
    EXPECT_NEAR(50, row[0], 1);
    EXPECT_NEAR(120, row[1], 1);
    EXPECT_NEAR(85, level(wide, 2)[0], 1.5);
}

// Every case must make `mipmapped` return false. The source must keep its own mipmap count, and
// the destination must be left untouched.
TEST(TextureMipmaps, PicturesThatAreNotPlainTwoDeeAreLeftAlone) {
    struct Case {
        const char* what;
        Ogre::Image image;
        Ogre::uint32 wanted, mipmaps;
    };
    Ogre::Image withMipmaps;
    // The arguments are format, width, height, depth, faces and mipmaps. This picture already
    // carries one mipmap level, which must survive.
    withMipmaps.create(Ogre::PF_BYTE_L, 4, 4, 1, 1, 1);
    Ogre::Image cube;
    cube.create(Ogre::PF_BYTE_L, 4, 4, 1, 6, 0);
    Ogre::Image volume(Ogre::PF_BYTE_L, 4, 4, 4);
    Ogre::Image compressed;
    compressed.create(Ogre::PF_DXT1, 4, 4);
    std::vector<Case> cases;
    cases.push_back({"one mipmap of its own", withMipmaps, 5, 1});
    cases.push_back({"six faces", cube, 5, 0});
    cases.push_back({"a volume", volume, 5, 0});
    cases.push_back({"compressed", compressed, 5, 0});
    cases.push_back({"none wanted", greyPicture({{1, 2}, {3, 4}}), 0, 0});
    cases.push_back({"a single pixel", greyPicture({{9}}), 5, 0});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The destination starts as a recognisable 1 × 1 picture, so a width of 1 afterwards shows
        // that nothing was written into it.
        Ogre::Image into = greyPicture({{5}});
        EXPECT_FALSE(mipmapped(c.image, c.wanted, into));
        EXPECT_EQ(c.mipmaps, c.image.getNumMipmaps());
        EXPECT_EQ(1u, into.getWidth());
    }
}

// The codecs stand in while the object lives; a picture opened for a texture gets the
// texture's mipmaps, any other picture none.
class TextureMipmapsInstalled : public ::testing::Test {
protected:
    // Starts or fetches the shared headless engine before each test, so that the resource and
    // texture managers used below exist.
    void SetUp() override { TestSupport::HeadlessOgre::get(); }

    // Decodes "glow.png" (64 × 64) as the engine does for `texture`, or as a plain image.
    Ogre::Image openAndDecode(Ogre::Resource* texture) {
        // The third argument names the resource the stream is opened for. Passing the texture is
        // what ties the decode to that texture, and nullptr makes it a plain picture.
        Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(
            "glow.png", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, texture);
        Ogre::Image image;
        image.load(stream, "png");
        return image;
    }

    // A texture as a texture unit makes it; MIP_DEFAULT takes the texture manager's default.
    Ogre::TexturePtr texture(const char* name, int mipmaps, int usage = Ogre::TU_DEFAULT,
                             Ogre::TextureType type = Ogre::TEX_TYPE_2D) {
        // Creates or retrieves the texture unloaded, with the given type and mipmap count. The
        // usage is set afterwards because `createOrRetrieve` takes no usage.
        Ogre::TexturePtr made = Ogre::static_pointer_cast<Ogre::Texture>(
            Ogre::TextureManager::getSingleton()
                .createOrRetrieve(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, false, nullptr,
                                  nullptr, type, mipmaps)
                .first);
        made->setUsage(usage);
        return made;
    }
};

// With a default of 5, MIP_DEFAULT resolves to 5 for 2D textures.
TEST_F(TextureMipmapsInstalled, PicturesGetTheMipmapsTheirTextureAskedFor) {
    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps(5);
    // The engine's codec is captured before the object exists, so it can be compared both while
    // the replacement is installed and after it is removed.
    const Ogre::Codec* engineCodec = Ogre::Codec::getCodec("png");
    {
        SVTextureMipmaps mipmaps;
        EXPECT_NE(engineCodec, Ogre::Codec::getCodec("png"));
        struct Case {
            const char* what;
            Ogre::TexturePtr texture;
            Ogre::uint32 expected;
        };
        // Unlimited gives 6 because a 64 × 64 picture halves six times. A usage without automatic
        // mipmaps gets none, even when it asks for 5.
        const Case cases[] = {
            {"the default", texture("test/mipmaps/default", Ogre::MIP_DEFAULT), 5},
            {"two", texture("test/mipmaps/two", 2), 2},
            {"none", texture("test/mipmaps/none", 0), 0},
            {"unlimited", texture("test/mipmaps/unlimited", Ogre::MIP_UNLIMITED), 6},
            {"no automatic mipmaps", texture("test/mipmaps/manual", 5, Ogre::TU_STATIC_WRITE_ONLY), 0},
            // A face of a cube map: the render system makes those.
            {"a cube map", texture("test/mipmaps/cube", Ogre::MIP_DEFAULT, Ogre::TU_DEFAULT, Ogre::TEX_TYPE_CUBE_MAP), 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const Ogre::Image image = openAndDecode(c.texture.get());
            EXPECT_EQ(64u, image.getWidth());
            EXPECT_EQ(c.expected, image.getNumMipmaps());
            // A plain picture decoded next takes nothing over from the texture before it.
            EXPECT_EQ(0u, openAndDecode(nullptr).getNumMipmaps());
            // Removing each texture keeps its name from lingering into later cases or tests.
            Ogre::TextureManager::getSingleton().remove(c.texture);
        }
    }
    // The closing brace destroyed the object, which must restore the engine's codec and clear the
    // loading listener. After that, a texture asking for mipmaps gets none.
    EXPECT_EQ(engineCodec, Ogre::Codec::getCodec("png"));
    EXPECT_EQ(nullptr, Ogre::ResourceGroupManager::getSingleton().getLoadingListener());
    EXPECT_EQ(0u, openAndDecode(texture("test/mipmaps/after", Ogre::MIP_DEFAULT).get()).getNumMipmaps());
    Ogre::TextureManager::getSingleton().remove("test/mipmaps/after", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
}

// An image that borrowed its buffer keeps it the caller's: loading a picture with mipmaps into
// it takes neither that buffer nor leaves the decoded one behind.
TEST_F(TextureMipmapsInstalled, AnImageThatBorrowedItsBufferLoadsWithoutTouchingIt) {
    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps(5);
    SVTextureMipmaps mipmaps;
    // 64 bytes is 4 × 4 RGBA pixels. The fill value of 7 lets the test detect any later write into
    // the buffer.
    std::vector<Ogre::uchar> borrowed(4 * 4 * 4, 7);
    Ogre::Image image;
    // The final `false` leaves ownership with the vector, so the image must not free or reuse this
    // buffer.
    image.loadDynamicImage(borrowed.data(), 4, 4, 1, Ogre::PF_BYTE_RGBA, false);
    Ogre::TexturePtr forTexture = texture("test/mipmaps/borrowed", Ogre::MIP_DEFAULT);
    Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(
        "glow.png", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, forTexture.get());
    image.load(stream, "png");
    EXPECT_EQ(64u, image.getWidth());
    EXPECT_EQ(5u, image.getNumMipmaps());
    // The decoded 64 × 64 picture with mipmaps needs its own buffer; the borrowed one is far too
    // small.
    EXPECT_NE(borrowed.data(), image.getData());
    EXPECT_EQ(std::vector<Ogre::uchar>(4 * 4 * 4, 7), borrowed);
    Ogre::TextureManager::getSingleton().remove(forTexture);
}

// Saving through the installed codec must still write an ordinary png, and reading it back without
// a texture must give no mipmaps.
TEST_F(TextureMipmapsInstalled, PicturesAreStillWrittenAsBefore) {
    TestSupport::ScratchDir scratch;
    SVTextureMipmaps mipmaps;
    Ogre::Image picture = greyPicture({{0, 50, 100, 150}, {200, 250, 25, 75}});
    Ogre::Image rgba(Ogre::PF_BYTE_RGBA, 4, 2);
    // Converting grey to RGBA copies each grey value into red, green and blue, so any channel
    // reads back the original value.
    Ogre::PixelUtil::bulkPixelConversion(picture.getPixelBox(), rgba.getPixelBox());
    rgba.save(scratch.file("written.png"));
    ASSERT_TRUE(TestSupport::fileExists(scratch.file("written.png")));

    std::string bytes = TestSupport::readFile(scratch.file("written.png"));
    Ogre::Image back;
    // The stream wraps the string's bytes without taking them, so `bytes` must stay alive until
    // `load` returns.
    back.load(Ogre::DataStreamPtr(new Ogre::MemoryDataStream(&bytes[0], bytes.size(), false, true)), "png");
    EXPECT_EQ(0u, back.getNumMipmaps());
    ASSERT_EQ(4u, back.getWidth());
    ASSERT_EQ(2u, back.getHeight());
    // Scaling the 0–1 colour back by 255 and adding 0.5 rounds to the stored byte: row 1, column 1
    // holds 250, and row 0, column 2 holds 100.
    EXPECT_EQ(250, int(back.getColourAt(1, 1, 0).r * 255 + 0.5f));
    EXPECT_EQ(100, int(back.getColourAt(2, 0, 0).g * 255 + 0.5f));
}

}
