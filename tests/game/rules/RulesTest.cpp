/*
 * Checks the pure rule functions behind input handling, fades, the result screen, screenshot
 * numbering, the list digest and the random source. Each is tested against a table of inputs and
 * expected outputs. Most tests build a local Case array and loop over it, adding enough of each
 * case to the failure message to show which row failed. Input expectations are written as letter
 * strings, which flags turns into an SVInputState. The random-source test relies on ScriptedRandom
 * replacing gameRand's source only while the object lives, so the scripted draws must stay inside
 * its block.
 */
#include "game/rules/Fades.h"
#include "game/rules/InputMapping.h"
#include "game/rules/ListDigest.h"
#include "game/rules/ResultRules.h"
#include "game/rules/ScreenshotName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

using namespace Solvane;
using namespace Solvane::rules;

namespace {

// Compares the eight flags one by one; these are the same eight that flags can set, so every
// expectation written as letters is fully checked.
bool same(const SVInputState& a, const SVInputState& b) {
    return a.up == b.up && a.down == b.down && a.right == b.right && a.left == b.left &&
           a.shot == b.shot && a.special == b.special && a.escape == b.escape && a.space == b.space;
}

// Letters outside the eight listed fall through the switch and are ignored, and an empty string
// leaves every flag at its default; for example "udsw" sets up, down, shot and space.
SVInputState flags(const char* letters) {
    // u d r l s p e w: up down right left shot special escape space (w for white space)
    SVInputState s;
    for (const char* c = letters; *c; ++c) {
        switch (*c) {
        case 'u': s.up = true; break;
        case 'd': s.down = true; break;
        case 'r': s.right = true; break;
        case 'l': s.left = true; break;
        case 's': s.shot = true; break;
        case 'p': s.special = true; break;
        case 'e': s.escape = true; break;
        case 'w': s.space = true; break;
        }
    }
    return s;
}

// Each key on its own must set exactly one flag, with Z giving shot, X special and Space space;
// the last row checks that four held keys combine rather than override one another.
TEST(InputMappingTest, KeysAssignEachFlag) {
    struct Case { RawInput raw; const char* expected; };
    std::vector<Case> cases;
    RawInput none;
    cases.push_back({none, ""});
    RawInput r;
    // Resetting r to none after each push keeps every row down to the one key it names.
    r.keyUp = true; cases.push_back({r, "u"}); r = none;
    r.keyDown = true; cases.push_back({r, "d"}); r = none;
    r.keyRight = true; cases.push_back({r, "r"}); r = none;
    r.keyLeft = true; cases.push_back({r, "l"}); r = none;
    r.keyZ = true; cases.push_back({r, "s"}); r = none;
    r.keyX = true; cases.push_back({r, "p"}); r = none;
    r.keyEscape = true; cases.push_back({r, "e"}); r = none;
    r.keySpace = true; cases.push_back({r, "w"}); r = none;
    r.keyUp = r.keyDown = r.keyZ = r.keySpace = true; cases.push_back({r, "udsw"});
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_TRUE(same(mapInput(cases[i].raw), flags(cases[i].expected))) << "case " << i;
}

// Touch areas feed the same flags as keys, and every row starts from a default RawInput, so any
// flag the row does not name must stay false.
TEST(InputMappingTest, TouchAreasOnlySetFlags) {
    struct Case { bool close, shot, special, keyZ; const char* expected; };
    const Case cases[] = {
        {true, false, false, false, "e"},
        {false, true, false, false, "s"},
        {false, false, true, false, "p"},
        {false, true, false, true, "s"},  // a held touch keeps shot whatever Z does
        {true, true, true, false, "esp"},
    };
    for (const Case& c : cases) {
        RawInput r;
        r.touchClose = c.close;
        r.touchShot = c.shot;
        r.touchSpecial = c.special;
        r.keyZ = c.keyZ;
        EXPECT_TRUE(same(mapInput(r), flags(c.expected))) << c.expected;
    }
}

// The rows put the dead zone at magnitude 1000 inclusive, so 1000 sets nothing while 1001 does. A
// negative first axis means up and a positive one down; a positive second axis means right and a
// negative one left. The extreme values set both directions at once.
TEST(InputMappingTest, JoystickAxesPassTheThresholdStrictly) {
    struct Case { int axis0, axis1; const char* expected; };
    const Case cases[] = {
        {0, 0, ""},
        {-1000, 0, ""}, {1000, 0, ""}, {0, 1000, ""}, {0, -1000, ""},
        {-1001, 0, "u"}, {1001, 0, "d"}, {0, 1001, "r"}, {0, -1001, "l"},
        {-32768, 32767, "ur"}, {32767, -32768, "dl"},
    };
    for (const Case& c : cases) {
        RawInput r;
        r.axes = {c.axis0, c.axis1};
        EXPECT_TRUE(same(mapInput(r), flags(c.expected))) << c.axis0 << "," << c.axis1;
    }
}

// With one axis only the vertical pair can fire (5000 gives down), and three zero axes with no
// buttons give nothing. Only buttons 0 and 1 are mapped, to shot and special; a third button is
// ignored.
TEST(InputMappingTest, MissingAxesAndButtonsAreSkipped) {
    RawInput oneAxis;
    oneAxis.axes = {5000};
    EXPECT_TRUE(same(mapInput(oneAxis), flags("d")));

    RawInput noButtons;
    noButtons.axes = {0, 0, 0};
    EXPECT_TRUE(same(mapInput(noButtons), flags("")));

    struct Case { std::vector<bool> buttons; const char* expected; };
    const Case cases[] = {
        {{true}, "s"}, {{false, true}, "p"}, {{true, true}, "sp"}, {{false, false, true}, ""},
    };
    for (const Case& c : cases) {
        RawInput r;
        r.buttons = c.buttons;
        EXPECT_TRUE(same(mapInput(r), flags(c.expected))) << c.expected;
    }
}

// Each case moves by a step of 2. Holding h gives x −2 but h with k gives +2, and u with j gives z
// +2, so in these opposite pairs the later key wins. The pitch pair y and i instead cancels to 0.
TEST(InputMappingTest, DebugCameraLaterKeyWinsAndPitchKeysCancel) {
    struct Case { DebugCameraKeys keys; float x, z, pitch; };
    DebugCameraKeys h; h.h = true;
    DebugCameraKeys hk; hk.h = hk.k = true;
    DebugCameraKeys u; u.u = true;
    DebugCameraKeys uj; uj.u = uj.j = true;
    DebugCameraKeys y; y.y = true;
    DebugCameraKeys yi; yi.y = yi.i = true;
    DebugCameraKeys i; i.i = true;
    const Case cases[] = {
        {h, -2, 0, 0}, {hk, 2, 0, 0}, {u, 0, -2, 0}, {uj, 0, 2, 0},
        {y, 0, 0, 2}, {yi, 0, 0, 0}, {i, 0, 0, -2},
    };
    for (const Case& c : cases) {
        const DebugCameraMove m = debugCameraMove(c.keys, 2);
        EXPECT_FLOAT_EQ(m.x, c.x);
        EXPECT_FLOAT_EQ(m.z, c.z);
        EXPECT_FLOAT_EQ(m.pitchDegrees, c.pitch);
    }
}

// The three rows fit 50 times the frame seconds with a floor of 0.5: 0.02 s gives 1.0 and 0.1 s
// gives 5.0, while 0 s still gives 0.5.
TEST(InputMappingTest, MoveScaleOfAFrame) {
    EXPECT_FLOAT_EQ(debugMoveScale(0), 0.5f);
    EXPECT_FLOAT_EQ(debugMoveScale(0.02f), 1.0f);
    EXPECT_FLOAT_EQ(debugMoveScale(0.1f), 5.0f);
}

// Infinity is treated like NaN and negative times, all collapsing to zero, while a finite positive
// time passes through unchanged.
TEST(FadesTest, FrameTimeThatIsNotANumberOrNegativeCountsAsZero) {
    EXPECT_EQ(frameSeconds(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(frameSeconds(std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(frameSeconds(-0.5f), 0.0f);
    EXPECT_EQ(frameSeconds(0.25f), 0.25f);
}

// In and out are remaining fade times, and 0 or less means that fade has ended. Fade-in alpha is
// in / duration (0.75 / 1 = 0.75), and fade-out alpha is 1 − out / duration (1 − 0.75 = 0.25).
// When both run the fade-in is used, so 0.5 / 2 = 0.25 although out is 1.5.
TEST(FadesTest, CurtainFollowsTheRunningFade) {
    struct Case { float in, out, duration; bool visible; float alpha; };
    const Case cases[] = {
        {0.75f, -1, 1, true, 0.75f},   // fade-in: from opaque to clear
        {0.25f, -1, 1, true, 0.25f},
        {-0.1f, 0.75f, 1, true, 0.25f}, // fade-out: from clear to opaque
        {-0.1f, 0.25f, 1, true, 0.75f},
        {0, 0, 1, false, 0},            // both ended: hidden, not left opaque
        {-3, -3, 2, false, 0},
        {0.5f, 1.5f, 2, true, 0.25f},  // a fade-in takes over a running fade-out
        {-0.01f, 1.0f, 2, true, 0.5f}, // which then goes on with the fade-in's duration
    };
    for (const Case& c : cases) {
        const Curtain k = curtain(c.in, c.out, c.duration);
        EXPECT_EQ(k.visible, c.visible) << c.in << " " << c.out;
        if (c.visible) {
            EXPECT_FLOAT_EQ(k.alpha, c.alpha) << c.in << " " << c.out;
        }
    }
}

// The rows trace the title timeline. Nothing happens before 1 s. The copy alpha rises as (t − 1) /
// 2 to reach 1 at 3 s, falls to 0 at 4 s and stays set at 0 until 6 s. The title then rises as (t
// − 6) / 4, so 9.99 s gives 3.99 / 4 = 0.9975, and from 10 s it holds at 1 with the prompt shown.
TEST(FadesTest, TitleTimeLine) {
    struct Case { float t; bool setCopy; float copy; bool setTitle; float title; bool prompt; };
    const Case cases[] = {
        {0, false, 0, false, 0, false},
        {0.99f, false, 0, false, 0, false},
        {1, true, 0, false, 0, false},
        {2, true, 0.5f, false, 0, false},
        {3, true, 1, false, 0, false},
        {3.5f, true, 0.5f, false, 0, false},
        {4, true, 0, false, 0, false},
        {5.9f, true, 0, false, 0, false},
        {6, false, 0, true, 0, false},
        {8, false, 0, true, 0.5f, false},
        {9.99f, false, 0, true, 0.9975f, false},
        {10, false, 0, true, 1, true},
        {60, false, 0, true, 1, true},
    };
    // Alphas are compared only when their set flag is expected, and with a tolerance since they
    // come from float division.
    for (const Case& c : cases) {
        const TitleFade f = titleFade(c.t);
        EXPECT_EQ(f.setCopy, c.setCopy) << c.t;
        EXPECT_EQ(f.setTitle, c.setTitle) << c.t;
        EXPECT_EQ(f.showPrompt, c.prompt) << c.t;
        if (c.setCopy) {
            EXPECT_NEAR(f.copyAlpha, c.copy, 1e-5) << c.t;
        }
        if (c.setTitle) {
            EXPECT_NEAR(f.titleAlpha, c.title, 1e-5) << c.t;
        }
    }
}

// Up to 5000 gives background 1 and up to 9999 gives 2, whatever the totals. From 10000 on the
// stage totals matter, and a total of 99999 does not count like 100000. The element name is
// "result/back" followed by the number.
TEST(ResultRulesTest, BackgroundByScoreAndCompletedStages) {
    struct Case { int score; int totals[5]; int back; };
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0}, 1},
        {5000, {0, 0, 0, 0, 0}, 1},
        {5001, {0, 0, 0, 0, 0}, 2},
        {9999, {100000, 100000, 100000, 100000, 100000}, 2},
        {10000, {0, 0, 0, 0, 0}, 3},
        {10000, {100000, 0, 0, 0, 0}, 3},
        {10000, {100000, 99999, 0, 0, 0}, 3},
        {10000, {100000, 0, 0, 0, 100000}, 4},
        {20000, {100000, 100000, 100000, 0, 0}, 5},
        {20000, {100000, 100000, 100000, 100000, 0}, 6},
        {20000, {100000, 100000, 100000, 100000, 100000}, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resultBackground(c.score, c.totals), c.back) << c.score;
        EXPECT_EQ(resultBackgroundElement(c.score, c.totals), "result/back" + std::to_string(c.back));
    }
}

// The rows fit score × 0.3 × (t − 1), truncated and capped at the score. At t = 2, 12345 × 0.3 =
// 3703.5 shows as 3703; at t = 4.5 the 1050 for a score of 1000 is cut to 1000; a zero score stays
// 0.
TEST(ResultRulesTest, CountUpIsThirtyPercentASecondCappedAtTheScore) {
    struct Case { float t; int score; int shown; };
    const Case cases[] = {
        {2, 1000, 300},
        {2, 12345, 3703},  // 3703.5 truncated
        {1.5f, 1000, 150},
        {4, 1000, 900},
        {4.5f, 1000, 1000},
        {100, 1000, 1000},
        {3, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countUpScore(c.t, c.score), c.shown) << c.t << " " << c.score;
}

// The header line is always there. It is followed by one line per stage whose best is above zero,
// in Water, Earth, Air, Fire, Life order and indented five spaces; zero and negative bests add
// nothing.
TEST(ResultRulesTest, BestListHoldsStagesWithABestAboveZero) {
    struct Case { int best[5]; const char* text; };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, "Best Score\n"},
        {{1200, 0, 0, 0, 0}, "Best Score\n     Water : 1200\n"},
        {{0, 5, 0, 0, 77}, "Best Score\n     Earth : 5\n     Life : 77\n"},
        {{1, 2, 3, 4, 5},
         "Best Score\n     Water : 1\n     Earth : 2\n     Air : 3\n     Fire : 4\n     Life : 5\n"},
        {{-3, 0, 0, 0, 0}, "Best Score\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bestScoreText(c.best), c.text);
}

// The search starts at last + 1 and skips each number whose file the callback reports. From 0 with
// 1, 2 and 4 taken it stops at 3, and from 3 it skips 4 to give 5. Counting callback calls checks
// that the existence check runs even when the first number is free.
TEST(ScreenshotNameTest, CounterSkipsNumbersWhoseFileExists) {
    EXPECT_EQ(screenshotFileName(1), "screenshot_1.png");
    EXPECT_EQ(screenshotFileName(12), "screenshot_12.png");

    struct Case { int last; std::set<std::string> existing; int next; };
    const Case cases[] = {
        {0, {}, 1},
        {1, {}, 2},
        {0, {"screenshot_1.png"}, 2},
        {0, {"screenshot_1.png", "screenshot_2.png", "screenshot_4.png"}, 3},
        {3, {"screenshot_1.png", "screenshot_2.png", "screenshot_4.png"}, 5},
    };
    for (const Case& c : cases) {
        int asked = 0;
        const int next = nextScreenshotNumber(c.last, [&](const std::string& name) {
            ++asked;
            return c.existing.count(name) > 0;
        });
        EXPECT_EQ(next, c.next);
        EXPECT_GE(asked, 1);
    }
}

}

#include "tests/game/rules/ScriptedRandom.h"

// The published FNV-1a 64-bit test values.
TEST(ListDigestTest, IsFnv1a64InSixteenHexDigits) {
    struct Case {
        const char* bytes;
        const char* digest;
    };
    const Case cases[] = {
        {"", "cbf29ce484222325"},
        {"a", "af63dc4c8601ec8c"},
        {"foobar", "85944171f73967e8"},
    };
    // The digest is compared as exact text, so letter case and leading zeros must match.
    for (const Case& c : cases)
        EXPECT_EQ(listDigest(c.bytes), c.digest) << c.bytes;
}

// Inside the block gameRand returns the script, 7 then 3, then 0 once the script is used up. The
// draw count, reset to zero by the constructor, includes that third draw.
TEST(RandomSourceTest, ScriptedDrawsComeInOrderAndAreCounted) {
    {
        ScriptedRandom scripted({7, 3});
        EXPECT_EQ(Solvane::gameRand(), 7);
        EXPECT_EQ(Solvane::gameRand(), 3);
        EXPECT_EQ(Solvane::gameRand(), 0);
        EXPECT_EQ(scripted.draws(), 3u);
    }
    // Once the scripted source is destroyed, gameRand must agree with std::rand; seeding before
    // both calls makes their first values comparable whatever was drawn earlier.
    std::srand(1);
    const int expected = std::rand();
    std::srand(1);
    EXPECT_EQ(Solvane::gameRand(), expected);
}
