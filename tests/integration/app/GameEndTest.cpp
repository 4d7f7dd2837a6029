// The real game as it ends with a play still waiting in memory (a save that failed, or that
// another game kept from the lock): ended by a signal, as a desktop that logs out or Ctrl+C
// does, or quit while another game is still in its save, the play reaches "save.dat" once.
#include "tests/support/HeldKey.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

using TestSupport::RunningProgram;
using TestSupport::RunOptions;
using TestSupport::occurrences;
using TestSupport::RunResult;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace fs = std::filesystem;

namespace {

const char* const kInputReady = "Input: keyboard";
const char* const kSavedScores = "100\n200\n0\n0\n0\n0\n0\n0\n0\n0\n";
// Water played for a moment with no kill: a play of 0 points, which sets Water's best from -1.
const char* const kNoBestYet = "-1\n200\n0\n0\n0\n0\n0\n0\n0\n0\n";
const char* const kPlayedOnce = "0\n200\n0\n0\n0\n0\n0\n0\n0\n0\n";

RunOptions waterToTheResult() {
    RunOptions options = TestSupport::gameRunOptions(800, 600);
    options.env.push_back({"SOLVANE_ACTION_STAGE", "0"});
    options.timeoutSeconds = 150;
    return options;
}

// Escape ends the stage; the presses stop as soon as the result has tried its save, so that
// none of them quits the result (it takes Escape after its first half second).
bool playUntil(RunningProgram& program, const std::string& said) {
    return program.waitForLog(kInputReady, 60) &&
           program.pressBrieflyUntil("Escape", [&] { return program.ogreLog().find(said) != std::string::npos; }, 60);
}

// A play that a failed save kept waits in memory; the fault is mended, and the game is then
// ended by a signal on the result screen or on the title: the play is saved as the game ends.
TEST(GameEnd, SignalEndsTheGameAndSavesTheWaitingPlay) {
    struct Case {
        const char* name;
        int signal;
        bool onTheTitle;  // otherwise on the result screen
        bool outputToAClosedPipe;
    };
    const Case cases[] = {
        {"SIGTERM on the result", SIGTERM, false, false},
        {"SIGINT on the title", SIGINT, true, false},
        {"SIGHUP on the result", SIGHUP, false, false},
        // Started as `solvane | head`, whose reader went away: each console line fails quietly.
        {"SIGTERM on the result, the output to a pipe nobody reads", SIGTERM, false, true},
    };
    const std::string failed = "Could not save the scores to \"save.dat\": creating \"save.dat.tmp\" failed (Is a "
                               "directory); the scores of this play are kept in memory until a later save";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options = waterToTheResult();
        options.outputToAClosedPipe = c.outputToAClosedPipe;
        options.prepare = [](const std::string& root) {
            writeFile(root + "/data/save.dat", kNoBestYet);
            fs::create_directory(root + "/data/save.dat.tmp");
        };
        bool sent = false;
        options.drive = [&](RunningProgram& program) {
            ASSERT_TRUE(playUntil(program, failed));
            if (c.onTheTitle) {
                // A Z still in flight on the title then starts no play from the stage select.
                const TestSupport::HeldKey down(program, "Down");
                ASSERT_TRUE(program.pressBrieflyUntil(
                    "z", [&] { return program.ogreLog().find("Title scene begins") != std::string::npos; }, 30));
            }
            fs::remove(program.workPath("save.dat.tmp"));
            sent = kill(program.pid(), c.signal) == 0;
            program.waitFor([&] { return program.exited(); }, 60);
        };
        const RunResult result = TestSupport::runProgram(options);
        EXPECT_TRUE(sent);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exitCode, 0) << result.stderrText;
        EXPECT_EQ(occurrences(result.ogreLog, "Signal " + std::to_string(c.signal) + " (" + strsignal(c.signal) +
                                                  "): the game ends as when its window is closed"),
                  1)
            << result.ogreLog;
        EXPECT_EQ(readFile(result.workPath("save.dat")), kPlayedOnce);
        EXPECT_EQ(result.stderrText.find("lost as the game ends"), std::string::npos) << result.stderrText;
        TestSupport::removeTree(result);
    }
}

// Another game is in its save (here the test, holding the data folder's lock) as the result
// tries its own: that save leaves the play waiting. The player quits from the result; the game
// says it waits for the lock, its window off the screen rather than frozen on it, and saves
// once the other game, having heard it say so, lets the lock go.
TEST(GameEnd, QuitWhileAnotherGameHoldsTheLockSavesThePlayOnceItIsFree) {
    RunOptions options = waterToTheResult();
    options.prepare = [](const std::string& root) { writeFile(root + "/data/save.dat", kNoBestYet); };
    const std::string waiting = "Waiting for the lock on the folder of \"save.dat\": another game is saving there "
                                "(at most 10 s)";
    bool held = false;
    bool waited = false;
    std::string window;
    options.drive = [&](RunningProgram& program) {
        ASSERT_TRUE(program.waitForLog(kInputReady, 60));
        // Never passed on to a program started meanwhile, whose copy would hold the lock too.
        struct Lock {
            int folder;
            ~Lock() { close(folder); }
        } lock{open(program.workPath(".").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        held = lock.folder >= 0 && flock(lock.folder, LOCK_EX) == 0;
        ASSERT_TRUE(held);
        ASSERT_TRUE(playUntil(program, "Could not lock the folder of \"save.dat\": another game is saving there"));
        waited = program.pressBrieflyUntil(
            "Escape", [&] { return program.ogreLog().find(waiting) != std::string::npos; }, 60);
        ASSERT_TRUE(waited);
        window = program.shellOutput("xwininfo -name 'Solvane Ora'");
    };
    const RunResult result = TestSupport::runProgram(options);
    EXPECT_TRUE(held);
    EXPECT_TRUE(waited);
    EXPECT_NE(window.find("Map State: IsUnMapped"), std::string::npos) << window;
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    EXPECT_EQ(occurrences(result.stderrText, waiting), 1) << result.stderrText;
    EXPECT_EQ(readFile(result.workPath("save.dat")), kPlayedOnce);
    EXPECT_EQ(result.stderrText.find("lost as the game ends"), std::string::npos) << result.stderrText;
    EXPECT_FALSE(fs::exists(result.workPath("save.dat.tmp")));
    TestSupport::removeTree(result);
}

// Started from the launcher, a failed start waits in a box for its answer. A signal to end (a
// desktop that logs out, Ctrl+C) answers it as its OK does, the first time, and the program
// ends with the failure's status.
TEST(GameEnd, SignalEndsTheFatalMessageBoxWithTheFailureStatus) {
    const std::vector<std::string> findBox{"search", "--onlyvisible", "--class", "^MessageBox$"};
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(number));
        RunOptions options = TestSupport::gameRunOptions(800, 600);
        options.env = {{"SOLVANE_NO_MESSAGE_BOX", "0"}};
        options.timeoutSeconds = 90;
        options.prepare = [](const std::string& root) { fs::remove(root + "/data/Plugins.cfg"); };
        bool shown = false;
        bool ended = false;
        options.drive = [&](RunningProgram& program) {
            shown = program.waitFor([&] { return program.xdotool(findBox) == 0; }, 40);
            if (!shown)
                return;
            kill(program.pid(), number);
            ended = program.waitFor([&] { return program.exited(); }, 30);
        };
        const RunResult result = TestSupport::runProgram(options);
        EXPECT_TRUE(shown) << "no message box";
        EXPECT_TRUE(ended) << "the box stayed up";
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exitCode, 1) << result.stderrText;
        EXPECT_NE(result.stderrText.find("Cannot read \"Plugins.cfg\""), std::string::npos) << result.stderrText;
        TestSupport::removeTree(result);
    }
}

// A start that fails before the record is read has no play to save at its end, and does not
// read the record then: the fatal message is the last word.
TEST(GameEnd, FailedStartLeavesTheRecordAlone) {
    RunOptions options = TestSupport::gameRunOptions(800, 600);
    options.timeoutSeconds = 60;
    options.prepare = [](const std::string& root) {
        fs::remove(root + "/data/Plugins.cfg");
        fs::create_directory(root + "/data/save.dat");
    };
    const RunResult result = TestSupport::runProgram(options);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 1) << result.stderrText;
    EXPECT_NE(result.stderrText.find("Plugins.cfg"), std::string::npos) << result.stderrText;
    EXPECT_EQ(result.stderrText.find("save.dat"), std::string::npos) << result.stderrText;
    EXPECT_TRUE(fs::is_directory(result.workPath("save.dat")));
    TestSupport::removeTree(result);
}

}
