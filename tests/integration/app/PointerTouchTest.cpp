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
const char* const kPlayerEnters = "Stage 0: the player enters";
// The charge and the shots that use it, as the game's log tells them in the game's own time.
const char* const kChargeReachesSpread = "The player's charge reaches the spread";
const char* const kChargeFull = "The player's charge is full";
const char* const kFiresSpread = "The player fires the spread";
const char* const kFiresIon = "The player fires the ion shot";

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

// The recoil of an ion shot carries the player back over the game's next moments: the button
// is pressed again and held until the new charge reaches the spread, a second of the game's
// time on, and stays down until the play has ended, so that it fires nothing more.
void pressAgainForASecondOfPlay(RunningProgram& program) {
    const std::size_t from = program.ogreLog().size();
    pressAt(program, kShotArea);
    program.waitForLogSince(from, kChargeReachesSpread, 60);
}

// Escape ends the stage, whose last line says where the player stood.
void endThePlay(RunningProgram& program) {
    program.holdKeyUntil("Escape", [&] { return program.ogreLog().find("Play ended") != std::string::npos; }, 60);
}

// Escape on the result ends the game.
void endTheGame(RunningProgram& program) {
    program.holdKeyUntil("Escape", [&] { return program.exited(); }, 60);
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
        opened = program.waitForLog(kStageSelectOpen, 60);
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
        ended = waitForExit(program, 60);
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

// Held for more than 2.5 s of play the charge reaches the ion shot, which leaves on the release
// and pushes the player back along its facing; nothing else moves a player that is not steered
// before the enemies of the stage come near.
TEST(PointerTouch, HeldOnShotItChargesAndTheReleaseFires) {
    const double startZ = -350;  // where the player enters, facing +z
    RunOptions options = gameOptions();
    options.env.push_back({"SOLVANE_ACTION_STAGE", "0"});
    options.timeoutSeconds = 240;
    bool charged = false, fired = false;
    options.drive = [&](RunningProgram& program) {
        ASSERT_TRUE(program.waitForLog(kPlayerEnters, 60));
        pressAt(program, kShotArea);
        charged = program.waitForLog(kChargeFull, 60);
        release(program);
        fired = program.waitForLog(kFiresIon, 60);
        pressAgainForASecondOfPlay(program);
        endThePlay(program);
        release(program);
        endTheGame(program);
    };
    const RunResult result = TestSupport::runProgram(options);
    EXPECT_TRUE(charged) << "the held button never charged to the full";
    EXPECT_TRUE(fired) << "its release fired no ion shot";
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    const PlayEnd end = playEnd(result.ogreLog);
    ASSERT_TRUE(end.found) << result.ogreLog;
    EXPECT_LT(end.z, startZ - 10) << "the player was not pushed back";
    EXPECT_NEAR(end.x, 0, 1);
    EXPECT_NEAR(end.facingZ, 1, 1e-3);
    TestSupport::keepTreeForALookOrRemove(result, {});
}

// The press on "control/shot" is held until its charge reaches the spread; then something
// happens to the pointer or the focus. A press that lasts charges on to the full, and its
// release fires the ion shot, whose recoil shows on the player in the second of play that a
// new press gives it. A press that ends fires its spread at once, and the button, still held,
// charges nothing more: its later release finds no touch to end.
TEST(PointerTouch, APressEndsWhenAGrabOrTheFocusTakesTheInputAway) {
    const double startZ = -350;
    struct Case {
        const char* name;
        std::function<bool(RunningProgram&, unsigned long window)> meanwhile;
        bool pressLasts;
    };
    const Case cases[] = {
        // Out of the window and back: the touch follows the pointer out of the area, which
        // fires the spread, and in again, and the charge starts over.
        {"the pointer leaves the window and comes back",
         [](RunningProgram& program, unsigned long) {
             const std::size_t from = program.ogreLog().size();
             const bool out = program.xdotool({"mousemove", "700", "540"}) == 0;
             const bool leftTheArea = program.waitForLogSince(from, kFiresSpread, 60);
             return program.xdotool({"mousemove", std::to_string(kShotArea.x()), std::to_string(kShotArea.y())}) == 0 &&
                    out && leftTheArea;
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
        options.timeoutSeconds = 240;
        bool done = false;
        // The log from the moment something happened to the input until the button was let go.
        std::string afterwards;
        options.drive = [&](RunningProgram& program) {
            ASSERT_TRUE(program.waitForLog(kPlayerEnters, 60));
            const unsigned long window = gameWindow(program);
            ASSERT_NE(window, 0u);
            pressAt(program, kShotArea);
            ASSERT_TRUE(program.waitForLog(kChargeReachesSpread, 60)) << "the press did not charge";
            const std::size_t from = program.ogreLog().size();
            done = c.meanwhile(program, window);
            if (c.pressLasts) {
                program.waitForLogSince(from, kChargeFull, 60);
            } else {
                program.waitFor([&] { return program.loggedSince(from, kFiresSpread) || program.loggedSince(from, kChargeFull); },
                                60);
                // Held on and watched a while: a press that came back would charge again from
                // nothing, and the log would say so as its charge reached the spread.
                pause(3);
            }
            afterwards = program.ogreLog().substr(from);
            release(program);
            if (c.pressLasts)
                program.waitForLogSince(from, kFiresIon, 60);
            pressAgainForASecondOfPlay(program);
            endThePlay(program);
            release(program);
            endTheGame(program);
        };
        const RunResult result = TestSupport::runProgram(options);
        EXPECT_TRUE(done);
        EXPECT_EQ(result.exitCode, 0) << result.stderrText;
        if (c.pressLasts) {
            EXPECT_NE(afterwards.find(kChargeFull), std::string::npos) << "the press ended: it never charged to the full";
        } else {
            EXPECT_NE(afterwards.find(kFiresSpread), std::string::npos) << "the press went on: no spread left as it ended";
            EXPECT_EQ(afterwards.find(kChargeReachesSpread), std::string::npos) << "the held button charged again";
        }
        const PlayEnd end = playEnd(result.ogreLog);
        ASSERT_TRUE(end.found) << result.ogreLog;
        EXPECT_EQ(end.z < startZ - 10, c.pressLasts)
            << (c.pressLasts ? "the press ended: no ion shot recoiled" : "the press went on: an ion shot recoiled")
            << "; the player ended at z " << end.z;
        TestSupport::removeTree(result);
    }
}
