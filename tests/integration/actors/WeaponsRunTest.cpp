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
    options.timeoutSeconds = 300;
    options.screenWidth = 800;
    options.screenHeight = 600;
    // Each weapon as the log tells it, in the game's own time.
    bool single = false, spread = false, ion = false, thunder = false;
    options.drive = [&](RunningProgram& program) {
        auto shoot = [&](const std::string& name) {
            if (program.screenshot(program.workPath(name)))
                shots.push_back(name);
        };
        ASSERT_TRUE(program.waitForLog("Stage 0: the player enters", 60));
        shoot("idle.png");
        // A tap, pressed again should the game not see it.
        std::size_t from = program.ogreLog().size();
        single = program.pressBrieflyUntil("z", [&] { return program.loggedSince(from, "The player fires a single shot"); }, 60);
        shoot("single.png");
        // Let go as soon as the charge reaches the spread, before it goes on to the full.
        from = program.ogreLog().size();
        program.xdotool({"keydown", "z"});
        program.waitForLogSince(from, "The player's charge reaches the spread", 60);
        program.xdotool({"keyup", "z"});
        spread = program.waitForLogSince(from, "The player fires the spread", 60);
        shoot("spread.png");
        from = program.ogreLog().size();
        program.xdotool({"keydown", "z"});
        program.waitForLogSince(from, "The player's charge reaches the spread", 60);
        shoot("charging.png");
        program.waitForLogSince(from, "The player's charge is full", 60);
        shoot("charged.png");
        program.xdotool({"keyup", "z"});
        ion = program.waitForLogSince(from, "The player fires the ion shot", 60);
        shoot("ion.png");
        // Held until it is taken, once the ion shot's cooldown has run out.
        from = program.ogreLog().size();
        thunder = program.holdKeyUntil("x", [&] { return program.loggedSince(from, "The player starts the thunder"); }, 60);
        shoot("thunder.png");
        pause(2);
        shoot("thunder_late.png");
        pause(3);
        program.holdKeyUntil("Escape", [&program] { return fileExists(program.workPath("save.dat")); }, 60);
        pause(2);
        program.holdKeyUntil("Escape", [&program] { return program.exited(); }, 60);
    };
    RunResult result = runProgram(options);
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.timedOut) << result.stderrText;
    EXPECT_EQ(0, result.exitCode) << result.stderrText;
    EXPECT_EQ(0, result.signal);
    EXPECT_TRUE(fileExists(result.workPath("save.dat")));
    EXPECT_TRUE(single) << "no single shot";
    EXPECT_TRUE(spread) << "no spread";
    EXPECT_TRUE(ion) << "no ion shot";
    EXPECT_TRUE(thunder) << "no thunder";
    EXPECT_EQ(std::vector<std::string>{}, troubleLines(result.ogreLog));
    EXPECT_EQ(8u, shots.size());
    keepTreeForALookOrRemove(result, shots);
}
