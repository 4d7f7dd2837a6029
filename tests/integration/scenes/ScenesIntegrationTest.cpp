#include "tests/support/HeldKey.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScreenProbe.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using TestSupport::RunningProgram;
using TestSupport::RunOptions;
using TestSupport::RunResult;
using TestSupport::meanBrightness;
using TestSupport::meanColour;
using TestSupport::pause;
using TestSupport::pngSize;

namespace {

// Logged once the first scene listener has the keyboard.
const char* const kInputReady = "Input: keyboard";

RunOptions gameOptions() { return TestSupport::gameRunOptions(800, 600); }

std::string dataPath(const RunResult& result, const std::string& name) {
    return result.treeRoot + "/data/" + name;
}

bool waitForExit(RunningProgram& program, double seconds = 30) {
    return program.waitFor([&] { return program.exited(); }, seconds) || program.exited();
}

TEST(ScenesIntegration, PrintWritesNewScreenshotsAndKeepsOldOnes) {
    const std::string oldShot = "not a picture, must survive";
    RunOptions options = gameOptions();
    options.prepare = [&](const std::string& root) {
        TestSupport::writeFile(root + "/data/screenshot_1.png", oldShot);
    };
    bool firstWritten = false, secondWritten = false;
    const auto written = [](RunningProgram& program, const std::string& name) {
        return pngSize(TestSupport::readFile(program.workPath(name))).first > 0;
    };
    options.drive = [&](RunningProgram& program) {
        ASSERT_TRUE(program.waitForLog(kInputReady, 60));
        pause(1);
        // Held until the picture is there: Print is taken again half a second of the game's
        // time after it was taken, however long that is by the clock.
        firstWritten = program.holdKeyUntil("Print", [&] { return written(program, "screenshot_2.png"); }, 60);
        secondWritten = program.holdKeyUntil("Print", [&] { return written(program, "screenshot_3.png"); }, 60);
        program.holdKeyUntil("Escape", [&] { return program.exited(); }, 60);
    };
    RunResult result = TestSupport::runProgram(options);
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    EXPECT_TRUE(firstWritten);
    EXPECT_TRUE(secondWritten);
    EXPECT_EQ(TestSupport::readFile(dataPath(result, "screenshot_1.png")), oldShot);
    for (const char* name : {"screenshot_2.png", "screenshot_3.png"}) {
        const auto size = pngSize(TestSupport::readFile(dataPath(result, name)));
        EXPECT_EQ(size.first, 640u) << name;
        EXPECT_EQ(size.second, 480u) << name;
    }
    // How many files one held key writes depends on frame times (the lock is half a second),
    // so this test does not count them.
    TestSupport::removeTree(result);
}

TEST(ScenesIntegration, FShowsTheStatisticsOverlay) {
    RunOptions options = gameOptions();
    double before = -1, shown = -1, hidden = -1;
    options.drive = [&](RunningProgram& program) {
        ASSERT_TRUE(program.waitForLog(kInputReady, 60));
        pause(1);
        // The statistics panel sits at the bottom left, where the title is light.
        const std::string region = "300x130+10+335";
        const std::string shot = program.workPath("x-before.png");
        ASSERT_TRUE(program.screenshot(shot));
        before = meanBrightness(shot, region);
        // Held until the screen shows the change: F is taken again a second of the game's time
        // after it toggled, however long that is by the clock.
        program.holdKeyUntil("f", [&] {
            program.screenshot(program.workPath("x-shown.png"));
            shown = meanBrightness(program.workPath("x-shown.png"), region);
            return shown >= 0 && shown < before - 0.2;
        }, 60);
        program.holdKeyUntil("f", [&] {
            program.screenshot(program.workPath("x-hidden.png"));
            hidden = meanBrightness(program.workPath("x-hidden.png"), region);
            return hidden > before - 0.05;
        }, 60);
        program.holdKeyUntil("Escape", [&] { return program.exited(); }, 60);
    };
    RunResult result = TestSupport::runProgram(options);
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    EXPECT_GT(before, 0.8);
    EXPECT_LT(shown, before - 0.2);
    EXPECT_GT(hidden, before - 0.05);
    TestSupport::removeTree(result);
}

TEST(ScenesIntegration, ZOnTheTitleOpensTheStageSelectAndEscapeEndsThere) {
    RunOptions options = gameOptions();
    bool opened = false, ended = false;
    options.drive = [&](RunningProgram& program) {
        ASSERT_TRUE(program.waitForLog(kInputReady, 60));
        pause(0.5);
        // Down does nothing on the title and holds back every start of the stage select, so a
        // Z let go late starts no play there.
        TestSupport::HeldKey startsHeldBack(program, "Down");
        program.xdotool({"keydown", "z"});
        opened = program.waitForLog("Stage select: 1 of 5 stages open", 60);
        program.xdotool({"keyup", "z"});
        program.xdotool({"keydown", "Escape"});
        ended = waitForExit(program, 60);
        program.xdotool({"keyup", "Escape"});
    };
    RunResult result = TestSupport::runProgram(options);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(ended);
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    EXPECT_EQ(result.ogreLog.find("Exception"), std::string::npos);
    TestSupport::removeTree(result);
}

double distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The scene loop takes each successor over: the play ends on the result screen, and Z there
// brings the title back after the action scene has cleared the scene. The result shows the
// background of a play of 0 points, "result/back1", whose picture is loaded only then.
TEST(ScenesIntegration, ZOnTheResultReturnsToTheTitle) {
    // Below the best-score list: six pictures that differ there in colour.
    const char* const kBackgroundStrip = "600x40+20+430";
    std::array<double, 3> resultColour{-1, -1, -1};
    std::vector<std::array<double, 3>> pictureColours;
    double resultBrightness = -1;
    bool titleBack = false;
    bool escapeReachedTheResult = false;
    RunResult result;
    // Escape ends the play and, held for more than half a second of the result's frames, the
    // program too: it is pressed briefly, within one xdotool run, so that a slow frame cannot
    // use up that half second before the key is let go. Should the program end all the same,
    // the run says nothing about the hand-over, and it is run again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        RunOptions options = gameOptions();
        options.env.push_back({"SOLVANE_ACTION_STAGE", "0"});
        options.timeoutSeconds = 120;
        resultBrightness = -1;
        titleBack = false;
        escapeReachedTheResult = false;
        options.drive = [&](RunningProgram& program) {
            ASSERT_TRUE(program.waitForLog(kInputReady, 60));
            // Until the result has recorded the play. A key that comes before the window has
            // the focus is lost: pressed again until it is taken.
            const auto recorded = [&] { return TestSupport::fileExists(program.workPath("save.dat")); };
            program.pressBrieflyUntil("Escape", recorded, 60, 5);
            // The background is opaque from three seconds of the result on.
            const std::string background = "Result: result/back1 shown in full";
            program.waitFor([&] { return program.ogreLog().find(background) != std::string::npos; }, 60);
            if (program.exited()) {
                escapeReachedTheResult = true;
                return;
            }
            const std::string shot = program.workPath("result-shot.png");
            if (program.screenshot(shot)) {
                resultBrightness = meanBrightness(shot, "100x60+20+400");
                resultColour = meanColour(shot, kBackgroundStrip);
            }
            pictureColours.clear();
            for (int i = 1; i <= 6; ++i)
                pictureColours.push_back(meanColour(
                    program.treeRoot() + "/data/media/result_back" + std::to_string(i) + ".png", kBackgroundStrip));
            // The play began straight in the stage, so the title's start says it is back; Escape
            // then ends the game from there, or from the stage select, should the title have
            // taken the held Z too: Down holds back its start.
            TestSupport::HeldKey startsHeldBack(program, "Down");
            program.xdotool({"keydown", "z"});
            titleBack = program.waitForLog("Title scene begins", 60);
            program.xdotool({"keyup", "z"});
            program.xdotool({"keydown", "Escape"});
            waitForExit(program, 60);
            program.xdotool({"keyup", "Escape"});
        };
        if (attempt > 0)
            TestSupport::removeTree(result);
        result = TestSupport::runProgram(options);
        if (!escapeReachedTheResult)
            break;
    }
    ASSERT_FALSE(escapeReachedTheResult) << "Escape was still down when the result took it, three times";
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    EXPECT_EQ(result.ogreLog.find("Exception"), std::string::npos) << result.ogreLog;
    // The result's background covers the title's light grey.
    EXPECT_GT(resultBrightness, 0);
    EXPECT_LT(resultBrightness, 0.9);
    // It is the first background's picture, not another's.
    ASSERT_EQ(6u, pictureColours.size());
    ASSERT_GE(resultColour[0], 0);
    for (int i = 2; i <= 6; ++i)
        EXPECT_LT(distance(resultColour, pictureColours[0]), distance(resultColour, pictureColours[i - 1]))
            << "the result looks more like result_back" << i << ".png";
    EXPECT_LT(distance(resultColour, pictureColours[0]), 0.06);
    // Its picture was loaded when the result showed it, and no other background's ever was.
    const std::size_t ended = result.ogreLog.find("Stage 0 ends");
    const std::size_t loaded = result.ogreLog.find("Texture 'result_back1.png': Loading");
    ASSERT_NE(ended, std::string::npos);
    ASSERT_NE(loaded, std::string::npos);
    EXPECT_GT(loaded, ended);
    for (int i = 2; i <= 6; ++i)
        EXPECT_EQ(result.ogreLog.find("result_back" + std::to_string(i) + ".png"), std::string::npos) << i;
    EXPECT_TRUE(titleBack);
    TestSupport::removeTree(result);
}

}
