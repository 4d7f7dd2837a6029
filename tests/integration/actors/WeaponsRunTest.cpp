// The real program, started straight in an action scene (SOLVANE_ACTION_STAGE), with the
// weapon keys held: a tap, a charge to the spread, a full charge to the ion shot, then the
// thunder mode. The play ends cleanly and the log holds no error.
#include "tests/support/ProgramRunner.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

using namespace TestSupport;

namespace {

// Lines of the log that report a failure of any kind.
std::vector<std::string> troubleLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        // The driver's list of extension names is no report.
        if (line.find("_EXTENSIONS = ") != std::string::npos)
            continue;
        std::string lower;
        for (char c : line)
            lower += char(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("error") != std::string::npos || lower.find("exception") != std::string::npos ||
            lower.find("could not") != std::string::npos || lower.find("refused") != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

}

TEST(WeaponsRun, HeldKeysFireEveryWeaponWithoutAnError)
{
    std::vector<std::string> shots;
    RunOptions options;
    options.program = "data/solvane";
    options.workDir = "data";
    options.env = {{"SOLVANE_ACTION_STAGE", "0"}};
    options.timeoutSeconds = 150;
    options.screenWidth = 800;
    options.screenHeight = 600;
    options.drive = [&shots](RunningProgram& program) {
        auto shoot = [&](const std::string& name) {
            if (program.screenshot(program.workPath(name)))
                shots.push_back(name);
        };
        // The opening orbit lasts 6.28 s of frame time.
        pause(8);
        shoot("idle.png");
        program.xdotool({"keydown", "z"});
        pause(0.2);
        program.xdotool({"keyup", "z"});
        pause(0.1);
        shoot("single.png");
        pause(0.5);
        program.xdotool({"keydown", "z"});
        pause(1.6);
        shoot("charging.png");
        program.xdotool({"keyup", "z"});
        pause(0.15);
        shoot("spread.png");
        pause(0.5);
        program.xdotool({"keydown", "z"});
        pause(3.5);
        shoot("charged.png");
        program.xdotool({"keyup", "z"});
        pause(0.2);
        shoot("ion.png");
        pause(1);
        program.xdotool({"keydown", "x"});
        pause(0.8);
        shoot("thunder.png");
        program.xdotool({"keyup", "x"});
        pause(2);
        shoot("thunder_late.png");
        pause(3);
        program.holdKeyUntil("Escape", [&program] { return fileExists(program.workPath("save.dat")); }, 40);
        pause(2);
        program.holdKeyUntil("Escape", [&program] { return program.exited(); }, 40);
    };
    RunResult result = runProgram(options);
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.timedOut) << result.stderrText;
    EXPECT_EQ(0, result.exitCode) << result.stderrText;
    EXPECT_EQ(0, result.signal);
    EXPECT_TRUE(fileExists(result.workPath("save.dat")));
    EXPECT_EQ(std::vector<std::string>{}, troubleLines(result.ogreLog));
    EXPECT_EQ(8u, shots.size());
    keepTreeForALookOrRemove(result, shots);
}
