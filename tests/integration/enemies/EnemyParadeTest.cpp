// Runs the enemy parade under X: every kind in turn is born around the player, shot down and
// removed, and each kill is worth its kind's score and items.
#include "tests/support/ProgramRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

using namespace TestSupport;

namespace {

// Starts the parade program from the copied tree's data folder, reads its standard output, and
// checks every enemy kind against a table of what one kill is worth. The `outcomes` parser turns
// each summary row into an `Outcome` keyed by kind, and the test then looks up every table entry
// in that map. Each kind must have spawned, been killed and removed as often as it spawned, and
// left both screenshots.
struct Outcome {
    int spawned = -1, killed = -1, gone = -1, score = -1, items = -1;
};

std::map<std::string, Outcome> outcomes(const std::string& text)
{
    std::map<std::string, Outcome> found;
    // The row may carry other text around it, since `regex_search` matches anywhere. A kind that
    // appears on two rows keeps only the later row's numbers.
    const std::regex line(R"(parade (\w+): spawned (\d+) killed (\d+) gone (\d+) score (\d+) items (\d+))");
    std::istringstream in(text);
    std::string row;
    std::smatch m;
    while (std::getline(in, row))
        if (std::regex_search(row, m, line))
            found[m[1]] = {std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6])};
    return found;
}

}

TEST(EnemyParade, EveryKindIsBornShotDownAndRemoved)
{
    RunOptions options = gameRunOptions(800, 600);
    options.program = "data/enemy_parade";
    options.args = {"."};
    options.timeoutSeconds = 800;
    // The built parade binary is copied into the tree before the run, because `options.program`
    // points at that copy.
    options.prepare = [](const std::string& tree) {
        const std::filesystem::path target = std::filesystem::path(tree) / "data" / "enemy_parade";
        std::filesystem::copy_file(ENEMY_PARADE_PROGRAM, target, std::filesystem::copy_options::overwrite_existing);
    };
    const RunResult result = runProgram(options);
    ASSERT_TRUE(result.started);
    EXPECT_FALSE(result.timedOut) << result.stdoutText << result.stderrText;
    EXPECT_EQ(0, result.exitCode) << result.stderrText;
    EXPECT_NE(std::string::npos, result.stdoutText.find("parade done")) << result.stdoutText;

    // Score and items of one kill of each kind.
    const struct { const char* kind; int score, items; } kinds[] = {
        {"baller", 30, 1}, {"chakram", 30, 1}, {"triangler", 20, 1}, {"cuber", 100, 3},
        {"spear", 70, 2},  {"star", 200, 5},   {"snake", 500, 6},    {"boss0", 10, 0},
        {"boss1", 10, 0},  {"boss2", 10, 0},   {"boss3", 100000, 0},
    };
    const std::map<std::string, Outcome> seen = outcomes(result.stdoutText);
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const auto it = seen.find(k.kind);
        ASSERT_NE(seen.end(), it) << result.stdoutText;
        const Outcome& o = it->second;
        EXPECT_GT(o.spawned, 0);
        EXPECT_EQ(o.spawned, o.killed);
        EXPECT_EQ(o.spawned, o.gone);
        // For example, star killed 2 times must have scored 2 × 200 = 400 and dropped 2 × 5 = 10
        // items.
        EXPECT_EQ(o.killed * k.score, o.score);
        EXPECT_EQ(o.killed * k.items, o.items);
        EXPECT_TRUE(std::filesystem::exists(result.workPath(std::string(k.kind) + "_alive.png")));
        EXPECT_TRUE(std::filesystem::exists(result.workPath(std::string(k.kind) + "_dying.png")));
    }
    // Any of these words anywhere in the engine log fails the run, and the first 4000 characters
    // of the log are shown.
    for (const char* bad : {"OGRE EXCEPTION", "Error", "refused"})
        EXPECT_EQ(std::string::npos, result.ogreLog.find(bad)) << bad << "\n" << result.ogreLog.substr(0, 4000);
    // On any failure the tree is kept, so its screenshots and log stay for a look.
    if (!HasFailure())
        removeTree(result);
}
