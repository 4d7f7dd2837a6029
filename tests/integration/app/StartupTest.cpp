/*
 * Runs the built game as a separate program on a test X display and checks how it starts and ends:
 * the window it opens, which configuration file an argument selects, the refusal on a portrait
 * screen, failure on broken set-up files, and its answers to unmapping, resizing and a close
 * request. Each test fills RunOptions, may edit files under the program's tree in prepare before
 * the launch, works the running program in drive with xdotool, screenshots and shell commands,
 * then checks the RunResult's exit status, stderr and engine log. Values drive gathers are
 * captured by reference and checked only after runProgram returns.
 */
#include "tests/support/ProgramRunner.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

using TestSupport::RunningProgram;
using TestSupport::RunOptions;
using TestSupport::RunResult;

// What a window manager sends when the user closes a window (CloseRequest.cpp).
bool sendCloseRequest(const std::string& display, unsigned long window);

namespace {

// Matched as a substring of stderr, so the trailing spaces and the line break must stay exactly as
// the program prints them.
const char* const kPortraitRefusal =
    "Display resolution 1024x768! Please rotate screen and start again. \n"
    "画面を回転してゲームを再度起動してください。 ";
// Expected on stderr after the running game's window is made taller than wide, as in the minimise
// test below.
const char* const kApology =
    "I'm sorry. Don't rotate display playing game, please. \n"
    "ゲーム中に画面を回転させないでください。お手数をお掛けします。";

// xdotool prints one id per matching window; only the first line is kept, and an empty string
// means no window matched yet.
std::string gameWindowId(const RunningProgram& program) {
    std::string id = program.shellOutput("xdotool search --name '^Solvane Ora$'");
    const std::size_t end = id.find('\n');
    return end == std::string::npos ? id : id.substr(0, end);
}

// False when no window with the game's title appears within the given seconds.
bool waitForGameWindow(RunningProgram& program, double seconds = 30) {
    return program.waitFor([&] { return !gameWindowId(program).empty(); }, seconds);
}

// Screenshots until the title scene shows more than a plain background in the window; the
// scene is then running and its keyboard exists.
bool waitForTitle(RunningProgram& program, int* titleColours = nullptr,
                  const std::string& name = "title-shot.png") {
    const std::string shot = program.workPath(name);
    int count = -1;
    // Each attempt overwrites the same file and counts colours only in the 640×480 corner where
    // the game window sits; a failed screenshot counts as -1, so only more than 8 distinct colours
    // ends the wait.
    const bool shown = program.waitFor([&] {
        count = program.screenshot(shot) ? TestSupport::colourCount(shot, "640x480+0+0") : -1;
        return count > 8;
    }, 60);
    // The last count is passed out even on a timeout, so a caller sees -1 or the low count that
    // kept the wait going.
    if (titleColours)
        *titleColours = count;
    return shown;
}

// The keyboard is polled once a frame and knows keys only from their events: hold the key
// until the program ends, pressing it again now and then.
void holdUntilExit(RunningProgram& program, const std::string& key, double seconds = 30) {
    // Each round presses the key, gives the program up to 2 s to exit and releases it, so a press
    // lost before the keyboard existed is repeated next round until the seconds run out.
    program.waitFor([&] {
        program.xdotool({"keydown", key});
        const bool ended = program.waitFor([&] { return program.exited(); }, 2);
        program.xdotool({"keyup", key});
        return ended;
    }, seconds);
}

RunOptions gameOptions() { return TestSupport::gameRunOptions(1024, 768); }

// A clean end means: in time, no signal, exit code 0, the engine's shutdown banner in its log, and
// the word Exception nowhere in that log.
void expectCleanShutdown(const RunResult& result) {
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    EXPECT_NE(result.ogreLog.find("*-*-* OGRE Shutdown"), std::string::npos);
    EXPECT_EQ(result.ogreLog.find("Exception"), std::string::npos) << result.ogreLog;
}

// Holds only a reference, so it is declared right after the RunResult it names; its destructor
// still calls removeTree when an ASSERT returns early from the test body.
struct Cleanup {
    const RunResult& result;
    ~Cleanup() { TestSupport::removeTree(result); }
};

TEST(StartupTest, OpensTheWindowRendersTheTitleAndEndsOnEscape) {
    RunOptions options = gameOptions();
    std::string geometry, windowClass;
    int titleColours = -1, outsideColours = -1;
    options.drive = [&](RunningProgram& program) {
        // An ASSERT inside drive returns from the lambda only; the test body still runs its
        // checks, which then fail on the empty strings and -1 counts.
        ASSERT_TRUE(waitForGameWindow(program));
        const std::string id = gameWindowId(program);
        geometry = program.shellOutput("xwininfo -id " + id);
        windowClass = program.shellOutput("xprop -id " + id + " WM_CLASS");
        // The title draws its particles over the light background within a few frames.
        waitForTitle(program, &titleColours);
        // Reuses the screenshot waitForTitle left behind: a 100×100 square at 700,600 lies wholly
        // outside the 640×480 window, so it should hold one colour.
        outsideColours = TestSupport::colourCount(program.workPath("title-shot.png"), "100x100+700+600");
        holdUntilExit(program, "Escape");
    };
    const RunResult result = TestSupport::runProgram(options);
    Cleanup cleanup{result};
    EXPECT_NE(geometry.find("Width: 640"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Height: 480"), std::string::npos) << geometry;
    // xprop prints WM_CLASS as quoted strings, so the quotes make this match the whole class name
    // rather than part of a longer one.
    EXPECT_NE(windowClass.find("\"Window\""), std::string::npos) << windowClass;
    EXPECT_GT(titleColours, 8);
    // The screen beyond the window stays as the server left it.
    EXPECT_EQ(outsideColours, 1);
    expectCleanShutdown(result);
}

TEST(StartupTest, AnyArgumentSelectsTheHighQualityConfiguration) {
    // Each run lacks one of the two configurations: only the one the run reads matters.
    struct Case {
        std::vector<std::string> args;
        const char* removed;
        bool starts;
    };
    // Tracing the cases: "hq" without ogre.cfg still starts, so it reads ogreHQ.cfg; "x" without
    // ogreHQ.cfg fails just like "hq", so any argument, whatever its text, makes the choice; no
    // argument needs only ogre.cfg.
    const Case cases[] = {
        {{"hq"}, "ogre.cfg", true},
        {{"hq"}, "ogreHQ.cfg", false},
        {{"x"}, "ogreHQ.cfg", false},
        {{}, "ogreHQ.cfg", true},
        {{}, "ogre.cfg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.args.empty() ? "(none)" : c.args[0]) + " without " + c.removed);
        RunOptions options = gameOptions();
        options.args = c.args;
        const std::string removed = c.removed;
        // The name is copied into the lambda, which runs inside runProgram before the program
        // starts.
        options.prepare = [removed](const std::string& tree) {
            std::filesystem::remove(tree + "/data/" + removed);
        };
        options.drive = [&](RunningProgram& program) {
            // For failing cases drive does nothing, and the program must exit on its own within
            // the timeout.
            if (!c.starts)
                return;
            ASSERT_TRUE(waitForTitle(program));
            holdUntilExit(program, "Escape");
        };
        const RunResult result = TestSupport::runProgram(options);
        Cleanup cleanup{result};
        if (c.starts) {
            expectCleanShutdown(result);
        } else {
            EXPECT_FALSE(result.timedOut);
            EXPECT_EQ(result.signal, 0);
            EXPECT_EQ(result.exitCode, 1);
            // The expected name depends only on whether there is an argument, and must appear
            // quoted in both stderr and the engine log.
            const std::string wanted = c.args.empty() ? "\"ogre.cfg\"" : "\"ogreHQ.cfg\"";
            EXPECT_NE(result.stderrText.find(wanted), std::string::npos) << result.stderrText;
            EXPECT_NE(result.ogreLog.find(wanted), std::string::npos);
        }
    }
}

TEST(StartupTest, PortraitDisplayIsRefusedWithTheMessage) {
    RunOptions options = gameOptions();
    // Width and height swapped: taller than wide, the case the game refuses.
    options.screenWidth = 768;
    options.screenHeight = 1024;
    options.timeoutSeconds = 30;
    const RunResult result = TestSupport::runProgram(options);
    Cleanup cleanup{result};
    EXPECT_FALSE(result.timedOut);
    // The refusal is an ordinary exit with code 0, not the code 1 of a failed set-up.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.stderrText.find(kPortraitRefusal), std::string::npos) << result.stderrText;
    // Refused before the engine starts.
    EXPECT_TRUE(result.ogreLog.empty());
}

TEST(StartupTest, PortraitRefusalShowsARealBoxThatReturnCloses) {
    RunOptions options = gameOptions();
    // Assigning instead of pushing replaces every variable gameOptions set, leaving only this one,
    // set to 0, so the refusal opens its box.
    options.env = {{"SOLVANE_NO_MESSAGE_BOX", "0"}};
    options.screenWidth = 768;
    options.screenHeight = 1024;
    options.timeoutSeconds = 30;
    int boxColours = -1;
    bool stillOpen = false;
    options.drive = [&](RunningProgram& program) {
        const std::string shot = program.workPath("box-shot.png");
        // More than 2 colours anywhere on the portrait screen counts as the box being drawn.
        program.waitFor([&] {
            boxColours = program.screenshot(shot) ? TestSupport::colourCount(shot, "768x1024+0+0") : -1;
            return boxColours > 2;
        }, 20);
        // The box waits for an answer.
        stillOpen = !program.waitFor([&] { return program.exited(); }, 1);
        program.xdotool({"key", "Return"});
    };
    const RunResult result = TestSupport::runProgram(options);
    Cleanup cleanup{result};
    EXPECT_GT(boxColours, 2);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.stderrText.find(kPortraitRefusal), std::string::npos);
}

TEST(StartupTest, BrokenSetUpFilesFailCleanly) {
    struct Case {
        const char* name;
        const char* file;      // relative to data/
        const char* contents;  // nullptr: the file is removed
        const char* mentioned; // in stderr and "Ogre.log"
    };
    // Removing a file or writing one with a bad entry must each end with exit code 1 and the
    // offending name in both stderr and the engine log.
    const Case cases[] = {
        {"no plug-in list", "Plugins.cfg", nullptr, "\"Plugins.cfg\""},
        {"plug-in that does not exist", "Plugins.cfg",
         "PluginFolder=/nonexistent\nPlugin=RenderSystem_GL\n", "RenderSystem_GL"},
        {"no engine configuration", "ogre.cfg", nullptr, "\"ogre.cfg\""},
        {"unknown render system", "ogre.cfg", "Render System=No Such System\n", "\"ogre.cfg\""},
        {"unknown option", "ogre.cfg",
         "Render System=OpenGL Rendering Subsystem\n[OpenGL Rendering Subsystem]\n"
         "Colour Wheel=Yes\n",
         "Colour Wheel"},
        {"no resource configuration", "resources.cfg", nullptr, "resources.cfg"},
        {"resource folder that does not exist", "resources.cfg",
         "[General]\nFileSystem=no_such_folder\n", "\"no_such_folder\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options = gameOptions();
        options.timeoutSeconds = 60;
        // Capturing c by reference is fine because cases outlives the runProgram call that runs
        // prepare.
        options.prepare = [&c](const std::string& tree) {
            const std::string path = tree + "/data/" + c.file;
            if (c.contents)
                TestSupport::writeFile(path, c.contents);
            else
                std::filesystem::remove(path);
        };
        const RunResult result = TestSupport::runProgram(options);
        Cleanup cleanup{result};
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exitCode, 1) << result.stderrText;
        EXPECT_NE(result.stderrText.find(c.mentioned), std::string::npos) << result.stderrText;
        EXPECT_NE(result.ogreLog.find(c.mentioned), std::string::npos);
    }
}

TEST(StartupTest, MinimisingDoesNotEndTheGameButTurningToPortraitDoes) {
    RunOptions options = gameOptions();
    bool aliveAfterMinimise = false;
    options.drive = [&](RunningProgram& program) {
        ASSERT_TRUE(waitForTitle(program));
        const std::string id = gameWindowId(program);
        // With --sync each command waits until the server has unmapped or mapped the window, so
        // the 2 s wait below starts after both have happened.
        program.xdotool({"windowunmap", "--sync", id});
        program.xdotool({"windowmap", "--sync", id});
        aliveAfterMinimise = !program.waitFor([&] { return program.exited(); }, 2);
        // Taller than wide while the game runs: the game ends for good.
        program.xdotool({"windowsize", id, "400", "600"});
    };
    const RunResult result = TestSupport::runProgram(options);
    Cleanup cleanup{result};
    EXPECT_TRUE(aliveAfterMinimise);
    expectCleanShutdown(result);
    EXPECT_NE(result.stderrText.find(kApology), std::string::npos) << result.stderrText;
}

TEST(StartupTest, ClosingTheWindowEndsTheProgram) {
    RunOptions options = gameOptions();
    options.timeoutSeconds = 40;
    bool asked = false;
    options.drive = [&](RunningProgram& program) {
        ASSERT_TRUE(waitForTitle(program));
        // Sends the close message a window manager would send to the first matching window; asked
        // records only whether sending worked.
        asked = sendCloseRequest(program.display(), std::stoul(gameWindowId(program)));
        program.waitFor([&] { return program.exited(); }, 30);
    };
    const RunResult result = TestSupport::runProgram(options);
    Cleanup cleanup{result};
    EXPECT_TRUE(asked);
    expectCleanShutdown(result);
}

}
