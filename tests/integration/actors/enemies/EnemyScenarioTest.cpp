// The enemies' scripted play (tests/scenarios/EnemyScenarios.cpp) in the real game program:
// every kind is born, moves, is shot down with its effects, score and items, and is removed;
// every check passes and nothing fails on the way.
#include "tests/support/ProgramRunner.h"
#include "tests/support/ScenarioLog.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

using namespace TestSupport;

TEST(EnemyScenario, EveryKindIsShotDownAroundThePlayer)
{
    RunOptions options;
    options.program = "data/enemy_scenarios";
    options.workDir = "data";
    options.args = {"parade"};
    options.timeoutSeconds = 600;
    options.screenWidth = 800;
    options.screenHeight = 600;
    options.prepare = [](const std::string& root) {
        std::filesystem::copy_file(ENEMY_SCENARIOS, root + "/data/enemy_scenarios");
    };
    const RunResult result = runProgram(options);
    ASSERT_TRUE(result.started);
    EXPECT_FALSE(result.timedOut) << result.stderrText;
    EXPECT_EQ(0, result.exitCode) << result.stderrText;

    const ScenarioLog log = readScenarioLog(result.ogreLog);
    EXPECT_TRUE(log.failed.empty()) << log.failed.front();
    EXPECT_NE(std::string::npos, result.ogreLog.find("s: done"));

    // Each kind and boss build, alive and dying.
    const char* kinds[] = {"baller", "chakram", "triangler", "cuber", "spear", "star",
                           "snake",  "boss0",   "boss1",     "boss2", "boss3"};
    for (const char* kind : kinds) {
        for (const char* moment : {"_alive.png", "_dying.png"}) {
            const std::string file = std::string(kind) + moment;
            EXPECT_NE(log.screenshots.end(), std::find(log.screenshots.begin(), log.screenshots.end(), file)) << file;
            EXPECT_TRUE(fileExists(result.workPath(file))) << file;
        }
        EXPECT_TRUE(log.hasPassed(std::string("every ") + kind + " was shot down and removed")) << kind;
    }
    EXPECT_FALSE(log.passed.empty());
    EXPECT_EQ(std::string::npos, result.ogreLog.find("could not play")) << "a sound failed";
    EXPECT_EQ(std::string::npos, result.ogreLog.find("Exception")) << "an engine failure";
    EXPECT_EQ(std::string::npos, result.ogreLog.find("refused")) << "a bad value reached the physics layer";
    // Set SOLVANE_KEEP_TREE to keep the screenshots for a look.
    if (std::getenv("SOLVANE_KEEP_TREE")) {
        std::cout << "screenshots in " << result.workDir << "\n";
        return;
    }
    if (!HasFailure())
        removeTree(result);
}
