// The render window the game makes by hand takes the configuration's window options.
#include "tests/support/ProgramRunner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

// Returns the log from the first "_createRenderWindow" to the end of that line, or "" if it never
// appears; with no newline after it, find gives npos and substr stops at the log's end.
std::string windowCreationLine(const std::string& log) {
    const std::size_t at = log.find("_createRenderWindow");
    if (at == std::string::npos)
        return "";
    return log.substr(at, log.find('\n', at) - at);
}

// Each case runs the game once: first with no arguments, then with "hq"; the name is only the
// label SCOPED_TRACE adds to failures.
TEST(RenderLoop, TheWindowAsksForVSyncInBothQualities) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {{"ogre.cfg", {}}, {"ogreHQ.cfg", {"hq"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::RunOptions options = TestSupport::gameRunOptions();
        options.args = c.args;
        bool created = false;
        // Waits up to 60 for the window line, then sends SIGTERM either way, so the run ends
        // whether or not the window was made.
        options.drive = [&](TestSupport::RunningProgram& program) {
            created = program.waitForLog("_createRenderWindow", 60);
            kill(program.pid(), SIGTERM);
        };
        const TestSupport::RunResult result = TestSupport::runProgram(options);
        // ASSERT ends the whole test at the first case with no window, so later cases never run
        // and that case's tree stays.
        ASSERT_TRUE(created) << result.stderrText;
        const std::string line = windowCreationLine(result.ogreLog);
        EXPECT_NE(std::string::npos, line.find("externalWindowHandle=")) << line;
        EXPECT_NE(std::string::npos, line.find("vsync=Yes")) << line;
        TestSupport::removeTree(result);
    }
}

}
