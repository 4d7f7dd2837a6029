// The real game driven with the mouse alone: the primary button held in the window is one more
// touch point, so it works the on-screen areas that touch screens use.
#include "tests/support/ProgramRunner.h"
#include "tests/support/ScreenProbe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

using TestSupport::pause;
using TestSupport::RunningProgram;
using TestSupport::RunOptions;
using TestSupport::RunResult;

// Other X clients at work on the game's input (OtherClient.cpp).
bool grabKeyboardFromAnotherClient(const std::string& display, double seconds);
bool focusAnotherWindow(const std::string& display, unsigned long window, double seconds);
bool sendGrabLeave(const std::string& display, unsigned long window, int rootX, int rootY);

namespace {

const char* const kInputReady = "Input: keyboard";
const char* const kStageSelectOpen = "Stage select: 1 of 5 stages open";

// An overlay element's rectangle in relative metrics, as the overlay scripts lay it out. The
// game's 640 × 480 window sits at the top left corner of the test's own screen.
struct Area {
    double left, top, width, height;
    int x() const { return static_cast<int>((left + width / 2) * 640); }
    int y() const { return static_cast<int>((top + height / 2) * 480); }
};
constexpr Area kTitlePicture{0.25, 0.1, 0.5, 0.6666};  // "opening/title"
constexpr Area kCloseArea{0.92, 0, 0.08, 0.1066};      // "system/close"
constexpr Area kShotArea{0.84, 0.78, 0.13, 0.173};     // "control/shot"
// Under the title picture, on the prompt line: no area at all.
constexpr Area kBelowThePicture{0.45, 0.85, 0.1, 0.05};

// One xdotool run, so that the button goes down where the pointer was moved to.
void pressAt(RunningProgram& program, const Area& area, int button = 1) {
    program.xdotool({"mousemove", std::to_string(area.x()), std::to_string(area.y()), "mousedown",
                     std::to_string(button)});
}

void release(RunningProgram& program, int button = 1) {
    program.xdotool({"mouseup", std::to_string(button)});
}

// The button let go, the stage ended (its last line says where the player stood) and the
// game left from the result.
void releaseThenEndThePlayAndTheGame(RunningProgram& program) {
    release(program);
    pause(1);
    program.holdKeyUntil("Escape", [&] { return program.ogreLog().find("Play ended") != std::string::npos; }, 30);
    pause(1);
    program.holdKeyUntil("Escape", [&] { return program.exited(); }, 30);
}

// A press held for a few frames: the scenes look at the touch points once a frame.
void clickAt(RunningProgram& program, const Area& area, int button = 1) {
    pressAt(program, area, button);
    pause(0.3);
    release(program, button);
}

// The X id of the game window, 0 when there is none.
unsigned long gameWindow(const RunningProgram& program) {
    return std::strtoul(program.shellOutput("xdotool search --name '^Solvane Ora$'").c_str(), nullptr, 10);
}

bool waitForExit(RunningProgram& program, double seconds = 30) {
    return program.waitFor([&] { return program.exited(); }, seconds) || program.exited();
}

RunOptions gameOptions() { return TestSupport::gameRunOptions(800, 600); }

struct PlayEnd {
    bool found = false;
    double x = 0, y = 0, z = 0;
    double facingX = 0, facingY = 0, facingZ = 0;
};

// The last "Play ended after T s: player at X Y Z facing FX FY FZ" of the log.
PlayEnd playEnd(const std::string& log) {
    PlayEnd end;
    const std::size_t at = log.rfind("Play ended after ");
    if (at == std::string::npos)
        return end;
    const std::size_t player = log.find("player at ", at);
    if (player == std::string::npos)
        return end;
    std::istringstream in(log.substr(player + 10));
    std::string facing;
    end.found = static_cast<bool>(in >> end.x >> end.y >> end.z >> facing >> end.facingX >> end.facingY >> end.facingZ) &&
                facing == "facing";
    return end;
}

}

TEST(PointerTouch, ThePrimaryButtonOnTheTitlePictureOpensTheStageSelect) {
    RunOptions options = gameOptions();
    bool openedElsewhere = true, openedByAnotherButton = true, opened = false;
    options.drive = [&](RunningProgram& program) {
        ASSERT_TRUE(program.waitForLog(kInputReady, 60));
        pause(0.5);
        const auto stageSelectOpen = [&] { return program.ogreLog().find(kStageSelectOpen) != std::string::npos; };
        clickAt(program, kBelowThePicture);
        pause(0.5);
        openedElsewhere = stageSelectOpen();
        clickAt(program, kTitlePicture, 3);
        pause(0.5);
        openedByAnotherButton = stageSelectOpen();
        pressAt(program, kTitlePicture);
        opened = program.waitForLog(kStageSelectOpen, 20);
        release(program);
        program.holdKeyUntil("Escape", [&] { return program.exited(); }, 30);
    };
    const RunResult result = TestSupport::runProgram(options);
    EXPECT_FALSE(openedElsewhere);
    EXPECT_FALSE(openedByAnotherButton);
    EXPECT_TRUE(opened);
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    TestSupport::removeTree(result);
}

TEST(PointerTouch, AClickOnTheCloseAreaEndsTheProgram) {
    RunOptions options = gameOptions();
    bool ended = false;
    options.drive = [&](RunningProgram& program) {
        ASSERT_TRUE(program.waitForLog(kInputReady, 60));
        pause(0.5);
        pressAt(program, kCloseArea);
        ended = waitForExit(program, 20);
        release(program);
    };
    const RunResult result = TestSupport::runProgram(options);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    // It ended on the title, where it was clicked.
    EXPECT_EQ(result.ogreLog.find(kStageSelectOpen), std::string::npos);
    TestSupport::removeTree(result);
}

// Held for more than 2.5 s the charge reaches the ion shot, which leaves on the release and
// pushes the player back along its facing; nothing else moves a player that is not steered
// before the enemies of the stage come near.
TEST(PointerTouch, HeldOnShotItChargesAndTheReleaseFires) {
    const double startZ = -350;  // where the player enters, facing +z
    RunOptions options = gameOptions();
    options.env.push_back({"SOLVANE_ACTION_STAGE", "0"});
    options.timeoutSeconds = 120;
    options.drive = [&](RunningProgram& program) {
        ASSERT_TRUE(program.waitForLog("Stage 0: the player enters", 60));
        pressAt(program, kShotArea);
        pause(3.5);
        releaseThenEndThePlayAndTheGame(program);
    };
    const RunResult result = TestSupport::runProgram(options);
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    const PlayEnd end = playEnd(result.ogreLog);
    ASSERT_TRUE(end.found) << result.ogreLog;
    EXPECT_LT(end.z, startZ - 10) << "the player was not pushed back";
    EXPECT_NEAR(end.x, 0, 1);
    EXPECT_NEAR(end.facingZ, 1, 1e-3);
    TestSupport::keepTreeForALookOrRemove(result, {});
}

// The press on "control/shot" is held for 4 s in all; half a second in, something happens to
// the pointer or the focus. Only a press that lasts 2.5 s after that can charge the ion shot,
// whose recoil shows on the player. A press that ends early fires a lesser shot at once, and
// the button's later release finds no touch to end.
TEST(PointerTouch, APressEndsWhenAGrabOrTheFocusTakesTheInputAway) {
    const double startZ = -350;
    struct Case {
        const char* name;
        std::function<bool(RunningProgram&, unsigned long window)> meanwhile;
        bool pressLasts;
    };
    const Case cases[] = {
        // Out of the window and back: the touch follows the pointer out of the area and in
        // again, and the charge starts over.
        {"the pointer leaves the window and comes back",
         [](RunningProgram& program, unsigned long) {
             const bool out = program.xdotool({"mousemove", "700", "540"}) == 0;
             pause(0.3);
             return program.xdotool({"mousemove", std::to_string(kShotArea.x()), std::to_string(kShotArea.y())}) == 0 && out;
         },
         true},
        {"another client grabs the keyboard",
         [](RunningProgram& program, unsigned long) { return grabKeyboardFromAnotherClient(program.display(), 0.3); },
         false},
        {"the focus moves to another window",
         [](RunningProgram& program, unsigned long window) { return focusAnotherWindow(program.display(), window, 0.3); },
         false},
        {"a pointer grab of another client takes the pointer",
         [](RunningProgram& program, unsigned long window) {
             return sendGrabLeave(program.display(), window, kShotArea.x(), kShotArea.y());
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options = gameOptions();
        options.env.push_back({"SOLVANE_ACTION_STAGE", "0"});
        options.timeoutSeconds = 120;
        bool done = false;
        options.drive = [&](RunningProgram& program) {
            ASSERT_TRUE(program.waitForLog("Stage 0: the player enters", 60));
            const unsigned long window = gameWindow(program);
            ASSERT_NE(window, 0u);
            pressAt(program, kShotArea);
            pause(0.5);
            done = c.meanwhile(program, window);
            pause(3.5);
            releaseThenEndThePlayAndTheGame(program);
        };
        const RunResult result = TestSupport::runProgram(options);
        EXPECT_TRUE(done);
        EXPECT_EQ(result.exitCode, 0) << result.stderrText;
        const PlayEnd end = playEnd(result.ogreLog);
        ASSERT_TRUE(end.found) << result.ogreLog;
        EXPECT_EQ(end.z < startZ - 10, c.pressLasts)
            << (c.pressLasts ? "the press ended: no ion shot recoiled" : "the press went on: an ion shot recoiled")
            << "; the player ended at z " << end.z;
        TestSupport::removeTree(result);
    }
}
