/*
 * Checks that readScenarioLog turns an Ogre log text into lists of passed checks, failed checks
 * and screenshot names, and that hasPassed looks a check up among the passed ones.
 */
#include "tests/support/ScenarioLog.h"

#include <gtest/gtest.h>

using namespace TestSupport;

TEST(ScenarioLog, ReadsChecksAndScreenshotsBehindTheTimeStamps)
{
    // The resource line and the plain scenario notes have no check or screenshot marker and must
    // be dropped; "a b.png" shows that a screenshot name may hold a space.
    const std::string ogreLog =
        "12:00:01: Creating resource group General\n"
        "12:00:02: scenario: 0.3 s: drop five items\n"
        "12:00:02: scenario check passed: the pickup tones are loaded\n"
        "12:00:03: scenario: screenshot pickups_flying.png\n"
        "12:00:04: scenario check failed: five pickups in a chain\n"
        "12:00:04: scenario: chain 4 score 100\n"
        "12:00:05: scenario check passed: the status shows ADD:5\n"
        "12:00:05: scenario: screenshot a b.png\n";
    const ScenarioLog log = readScenarioLog(ogreLog);
    EXPECT_EQ((std::vector<std::string>{"the pickup tones are loaded", "the status shows ADD:5"}), log.passed);
    EXPECT_EQ((std::vector<std::string>{"five pickups in a chain"}), log.failed);
    EXPECT_EQ((std::vector<std::string>{"pickups_flying.png", "a b.png"}), log.screenshots);
    EXPECT_TRUE(log.hasPassed("the status shows ADD:5"));
    // hasPassed matches the whole text of a check, not a prefix of it, and a failed check never
    // counts as passed.
    EXPECT_FALSE(log.hasPassed("the status shows"));
    EXPECT_FALSE(log.hasPassed("five pickups in a chain"));
}

TEST(ScenarioLog, ALogWithoutAPlayHoldsNothing)
{
    // An empty log, a bare "scenario" line and a line with no time stamp must each give three
    // empty lists.
    for (const char* text : {"", "12:00:01: scenario\n", "scenario check: x\n"}) {
        const ScenarioLog log = readScenarioLog(text);
        EXPECT_TRUE(log.passed.empty() && log.failed.empty() && log.screenshots.empty()) << text;
    }
}
