// The armed player's scripted plays (tests/scenarios/ArmedScenarios.cpp) in the real game
// program: every check of the script passes, every screenshot is written, nothing fails.
#include "tests/support/ProgramRunner.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

using namespace TestSupport;

namespace {

// The run plus what its log reported: screenshot names in logged order, a count of passed checks,
// and the text after each failure marker.
struct ScenarioRun {
    RunResult result;
    std::vector<std::string> screenshots;
    int passed = 0;
    std::vector<std::string> failed;
};

// Runs the scenario binary from data/ with the scenario name as its only argument, within 180
// seconds on an 800x600 screen.
ScenarioRun runScenario(const std::string& name)
{
    RunOptions options;
    options.program = "data/armed_scenarios";
    options.workDir = "data";
    options.args = {name};
    options.timeoutSeconds = 180;
    options.screenWidth = 800;
    options.screenHeight = 600;
    // Copies the built scenario program into the fresh tree before start; copy_file with default
    // options throws if the target already exists.
    options.prepare = [](const std::string& root) {
        std::filesystem::copy_file(ARMED_SCENARIOS, root + "/data/armed_scenarios");
    };
    ScenarioRun run;
    run.result = runProgram(options);
    std::istringstream log(run.result.ogreLog);
    std::string line;
    const std::string shot = "scenario: screenshot ";
    const std::string pass = "scenario check passed: ";
    const std::string fail = "scenario check failed: ";
    // Each line is tested against all three markers on its own, so one line can count toward
    // several; the text kept starts just after the marker's first occurrence.
    while (std::getline(log, line)) {
        if (line.find(shot) != std::string::npos)
            run.screenshots.push_back(line.substr(line.find(shot) + shot.size()));
        if (line.find(pass) != std::string::npos)
            ++run.passed;
        if (line.find(fail) != std::string::npos)
            run.failed.push_back(line.substr(line.find(fail) + fail.size()));
    }
    return run;
}

void expectCleanRun(const ScenarioRun& run, int checks, std::size_t screenshots)
{
    EXPECT_TRUE(run.result.started);
    EXPECT_FALSE(run.result.timedOut) << run.result.stderrText;
    EXPECT_EQ(0, run.result.exitCode) << run.result.stderrText;
    // The streamed message is evaluated only when the expectation fails, so front() is called only
    // when failed holds an entry.
    EXPECT_TRUE(run.failed.empty()) << run.failed.front();
    // On a mismatch, shows the log from its first "scenario" onward.
    EXPECT_EQ(checks, run.passed) << run.result.ogreLog.substr(run.result.ogreLog.find("scenario"));
    // The last step of the script ran.
    EXPECT_NE(std::string::npos, run.result.ogreLog.find("s: done"));
    // ASSERT, so a wrong count returns here before the file checks and leaves the tree in place.
    ASSERT_EQ(screenshots, run.screenshots.size());
    for (const std::string& file : run.screenshots) {
        EXPECT_TRUE(fileExists(run.result.workPath(file))) << file;
        // Every screenshot must be a 640x480 PNG, though the screen is 800x600.
        EXPECT_EQ(std::make_pair(640u, 480u), pngSize(readFile(run.result.workPath(file)))) << file;
    }
    EXPECT_EQ(std::string::npos, run.result.ogreLog.find("could not play")) << "a sound failed";
    EXPECT_EQ(std::string::npos, run.result.ogreLog.find("Exception")) << run.result.ogreLog;
    // Set SOLVANE_KEEP_TREE to keep the screenshots for a look.
    if (std::getenv("SOLVANE_KEEP_TREE")) {
        for (const std::string& file : run.screenshots)
            std::cout << "screenshot: " << run.result.workPath(file) << "\n";
        return;
    }
    // Reached even when earlier EXPECTs failed.
    removeTree(run.result);
}

}

TEST(ArmedScenario, ItemsFlyInAndAreCollectedThenAMissileHurts)
{
    expectCleanRun(runScenario("pickups"), 10, 6);
}

TEST(ArmedScenario, EveryWeaponFiresAtABlock)
{
    expectCleanRun(runScenario("weapons"), 6, 6);
}
