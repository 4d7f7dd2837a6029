/*
 * Checks two helpers. parseResourceLocations keeps sections and settings in file order and skips
 * comments, blank lines and lines without a separator. fixedFrameTime reads
 * SOLVANE_FIXED_FRAME_TIME and gives -1 unless the value is a finite, non-negative number written
 * whole.
 */
#include "game/SVApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Solvane;

namespace {

TEST(ResourceLocationsTest, KeepFileOrderOfSectionsAndSettings) {
    // A setting may use '=', ':' or a tab as its separator, and spaces and carriage returns are
    // trimmed. The last line has no separator and yields nothing.
    const std::string text =
        "# comment\n"
        "[Zeta]\n"
        "Zip=packs/z.zip\n"
        "FileSystem = media \n"
        "\n"
        "[Alpha]\r\n"
        "FileSystem:alpha/one\r\n"
        "FileSystem\talpha/two\r\n"
        "  # indented comment\n"
        "no separator here\n";
    const std::vector<ResourceLocation> expected = {
        {"Zeta", "Zip", "packs/z.zip"},
        {"Zeta", "FileSystem", "media"},
        {"Alpha", "FileSystem", "alpha/one"},
        {"Alpha", "FileSystem", "alpha/two"},
    };
    const std::vector<ResourceLocation> got = parseResourceLocations(text);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].group, expected[i].group);
        EXPECT_EQ(got[i].type, expected[i].type);
        EXPECT_EQ(got[i].name, expected[i].name);
    }
}

TEST(FixedFrameTimeTest, OnlyFiniteNonNegativeNumbersFixTheFrameTime) {
    struct Case {
        const char* value;  // nullptr: unset
        double expected;
    };
    // -1 means the frame time is not fixed. Zero counts, but trailing text, negatives, nan and inf
    // do not.
    const Case cases[] = {
        {nullptr, -1}, {"", -1}, {"0.01", 0.01}, {"0", 0}, {"-0.5", -1},
        {"abc", -1},   {"0.01x", -1}, {"nan", -1}, {"inf", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            setenv("SOLVANE_FIXED_FRAME_TIME", c.value, 1);
        else
            unsetenv("SOLVANE_FIXED_FRAME_TIME");
        EXPECT_DOUBLE_EQ(fixedFrameTime(), c.expected);
    }
    // Unset again so that later tests start without the variable.
    unsetenv("SOLVANE_FIXED_FRAME_TIME");
}

}
