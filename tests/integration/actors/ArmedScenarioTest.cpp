// The armed player's scripted plays (tests/scenarios/ArmedScenarios.cpp) in the real game
// program: every check of the script passes, every screenshot is written, nothing fails.
#include "tests/support/ProgramRunner.h"
#include "tests/support/ScenarioLog.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace TestSupport;

namespace {

// The run and its parsed scenario log, whose passed, failed and screenshots lists the checks below
// read.
struct ScenarioRun {
    RunResult result;
    ScenarioLog log;
};

// Same run as the other armed test: scenario binary copied into the tree, name as sole argument,
// 180 seconds, 800x600; the log is parsed once after the program ends.
ScenarioRun runScenario(const std::string& name)
{
    RunOptions options;
    options.program = "data/armed_scenarios";
    options.workDir = "data";
    options.args = {name};
    options.timeoutSeconds = 180;
    options.screenWidth = 800;
    options.screenHeight = 600;
    options.prepare = [](const std::string& root) {
        std::filesystem::copy_file(ARMED_SCENARIOS, root + "/data/armed_scenarios");
    };
    ScenarioRun run;
    run.result = runProgram(options);
    run.log = readScenarioLog(run.result.ogreLog);
    return run;
}

void expectCleanRun(const ScenarioRun& run, int checks, std::size_t screenshots)
{
    EXPECT_TRUE(run.result.started);
    EXPECT_FALSE(run.result.timedOut) << run.result.stderrText;
    EXPECT_EQ(0, run.result.exitCode) << run.result.stderrText;
    // The message, and so front(), is evaluated only on failure, when failed is non-empty.
    EXPECT_TRUE(run.log.failed.empty()) << run.log.failed.front();
    // Counts passed checks by the list's size, cast to int to compare with checks.
    EXPECT_EQ(checks, int(run.log.passed.size())) << run.result.ogreLog.substr(run.result.ogreLog.find("scenario"));
    // The last step of the script ran.
    EXPECT_NE(std::string::npos, run.result.ogreLog.find("s: done"));
    // ASSERT, so a wrong count returns before the file checks and before the tree is kept or
    // removed.
    ASSERT_EQ(screenshots, run.log.screenshots.size());
    for (const std::string& file : run.log.screenshots) {
        EXPECT_TRUE(fileExists(run.result.workPath(file))) << file;
        EXPECT_EQ(std::make_pair(640u, 480u), pngSize(readFile(run.result.workPath(file)))) << file;
    }
    EXPECT_EQ(std::string::npos, run.result.ogreLog.find("could not play")) << "a sound failed";
    EXPECT_EQ(std::string::npos, run.result.ogreLog.find("Exception")) << run.result.ogreLog;
    // Reached even when earlier EXPECTs failed; it is given the screenshot names.
    keepTreeForALookOrRemove(run.result, run.log.screenshots);
}

}

TEST(ArmedScenario, ItemsFlyInAndAreCollectedThenAMissileHurts)
{
    // The "pickups" script must log 10 passed checks and 6 screenshots.
    expectCleanRun(runScenario("pickups"), 10, 6);
}

TEST(ArmedScenario, EveryWeaponFiresAtABlock)
{
    expectCleanRun(runScenario("weapons"), 6, 6);
}
