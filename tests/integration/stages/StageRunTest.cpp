// The real program through the whole scene flow, on a fixed frame time: the title, the stage
// select, a stage played to its end, the result and "save.dat".
#include "tests/support/HeldKey.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScreenProbe.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace TestSupport;

namespace {

std::vector<long> numbers(const std::string& text)
{
    std::istringstream in(text);
    std::vector<long> values;
    long v = 0;
    while (in >> v)
        values.push_back(v);
    return values;
}

// A key held until `done` holds, however long frames take.
bool holdUntil(RunningProgram& program, const char* key, const std::function<bool()>& done, double seconds = 60)
{
    program.xdotool({"keydown", key});
    const bool ok = program.waitFor(done, seconds);
    program.xdotool({"keyup", key});
    return ok;
}

// Keys that come before the window has the focus are lost: they are pressed again until the
// program shows it took them. The keys stay down when it did.
bool pressUntil(RunningProgram& program, const std::vector<const char*>& keys, const std::function<bool()>& taken)
{
    for (int attempt = 0; attempt < 8 && !program.exited(); ++attempt) {
        // In the order given, a little apart, so that each is down before the next acts.
        for (const char* key : keys) {
            program.xdotool({"keydown", key});
            pause(0.1);
        }
        if (program.waitFor(taken, 4))
            return true;
        // In the reverse order: Down, which holds back the stage select's start, outlasts Z.
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
            program.xdotool({"keyup", *key});
        pause(0.2);
    }
    return false;
}

time_t modified(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

void keepOrRemove(const RunResult& result)
{
    // Set SOLVANE_KEEP_TREE to look at the screenshots.
    if (std::getenv("SOLVANE_KEEP_TREE"))
        std::cout << "kept: " << result.workDir << "\n";
    else
        removeTree(result);
}

// No exception and no error of the engine or of the physics.
void expectCleanRun(const RunResult& result)
{
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    EXPECT_EQ(result.ogreLog.find("Exception"), std::string::npos) << result.ogreLog.substr(0, 3000);
    EXPECT_EQ(result.ogreLog.find("ERROR"), std::string::npos);
    EXPECT_EQ(result.stderrText.find("ODE"), std::string::npos) << result.stderrText;
}

TEST(StageFlow, TitleStageSelectWaterResultAndBackToTheTitle)
{
    // Paced frames in real time: the result takes a held Escape after half a second of its
    // frames, which unpaced frames of a fixed time can run through before a key is released.
    RunOptions options = gameRunOptions(800, 600);
    options.timeoutSeconds = 240;
    bool water = false, ranAndTurned = false, recorded = false, titleAgain = false;
    std::vector<std::string> shots;
    options.drive = [&](RunningProgram& program) {
        ASSERT_TRUE(program.waitForLog("Title scene begins", 60));
        pause(1);
        // Z held from the title: the stage select opens at once and starts Water once its
        // half-second lock-out is over.
        ASSERT_TRUE(pressUntil(program, {"z"}, [&] { return program.ogreLog().find("Stage select:") != std::string::npos; }));
        water = program.waitForLog("Stage 0 (Water) begins", 60);
        program.xdotool({"keyup", "z"});
        ASSERT_TRUE(water);
        EXPECT_NE(program.ogreLog().find("Stage select: 1 of 5 stages open"), std::string::npos);
        pause(1);
        if (program.screenshot(program.workPath("water-orbit.png")))
            shots.push_back("water-orbit.png");
        ASSERT_TRUE(program.waitForLog("Stage 0: the player enters", 60));
        // Play: run and turn, then fire.
        program.xdotool({"keydown", "Up"});
        program.xdotool({"keydown", "Left"});
        pause(2);
        program.xdotool({"keydown", "z"});
        pause(2);
        if (program.screenshot(program.workPath("water-play.png")))
            shots.push_back("water-play.png");
        program.xdotool({"keyup", "z"});
        program.xdotool({"keyup", "Left"});
        program.xdotool({"keyup", "Up"});
        ranAndTurned = !program.exited();
        recorded = program.pressBrieflyUntil("Escape", [&] { return fileExists(program.workPath("save.dat")); }, 60);
        // Z on the result (after its two seconds) brings the title back, and the title takes it
        // too if it is still down: Down holds back the start of the stage select it opens.
        HeldKey startsHeldBack(program, "Down");
        titleAgain = holdUntil(program, "z", [&] { return occurrences(program.ogreLog(), "Title scene begins") == 2; });
        holdUntil(program, "Escape", [&] { return program.exited(); });
    };
    RunResult result = runProgram(options);
    expectCleanRun(result);
    EXPECT_TRUE(water);
    EXPECT_TRUE(ranAndTurned);
    EXPECT_TRUE(recorded);
    EXPECT_TRUE(titleAgain);
    EXPECT_NE(result.ogreLog.find("Stage 0 ends: Escape"), std::string::npos);
    // The play was recorded for Water, and only for Water.
    const std::vector<long> saved = numbers(readFile(result.workPath("save.dat")));
    ASSERT_EQ(saved.size(), 10u);
    EXPECT_EQ(saved[0], saved[1]) << "one play: best and total agree";
    for (std::size_t i = 2; i < saved.size(); ++i)
        EXPECT_EQ(saved[i], 0) << i;
    keepOrRemove(result);
}

// Each stage through the stage select and played until it ends by itself: the time limit, the
// clear, or the player's death. The save file opens exactly the stages up to the one wanted,
// so that Down held alongside Z (which holds every start back) stops on it, and letting go of
// Down starts it.
struct StageCase {
    int index;
    const char* name;
    const char* saveFile;
    // Real seconds to wait for the end. The Fire stage ends only by its fights: when they do not
    // come to an end in that time, Escape ends it.
    double endWithin;
    bool mustEndByItself;
};

void PrintTo(const StageCase& c, std::ostream* os)
{
    *os << c.name;
}

class EveryStage : public ::testing::TestWithParam<StageCase> {};

TEST_P(EveryStage, PlaysToItsEndAndIsRecorded)
{
    const StageCase c = GetParam();
    RunOptions options = gameRunOptions(800, 600);
    options.env.push_back({"SOLVANE_FIXED_FRAME_TIME", "1"});
    options.timeoutSeconds = 180;
    options.prepare = [&](const std::string& root) { writeFile(root + "/data/save.dat", c.saveFile); };
    const std::string begins = "Stage " + std::to_string(c.index) + " (" + c.name + ") begins";
    const std::string ends = "Stage " + std::to_string(c.index) + " ends: ";
    time_t before = 0;
    bool started = false, ended = false, escaped = false;
    options.drive = [&](RunningProgram& program) {
        ASSERT_TRUE(program.waitForLog("Title scene begins", 60));
        pause(1);
        before = modified(program.workPath("save.dat"));
        ASSERT_TRUE(pressUntil(program, {"Down", "z"}, [&] { return program.ogreLog().find("Stage select:") != std::string::npos; }));
        // Down runs the highlight to the last open entry, a move a frame.
        if (c.index > 0) {
            program.waitForLog(std::string("Stage select: ") + c.name + " highlighted", 60);
        }
        program.xdotool({"keyup", "Down"});
        started = program.waitForLog(begins, 60);
        program.xdotool({"keyup", "z"});
        ASSERT_TRUE(started) << program.ogreLog().substr(program.ogreLog().size() > 2000 ? program.ogreLog().size() - 2000 : 0);
        // At a second a frame, Z held a few frames past the end passes the result and the title,
        // and a press bounded inside one xdotool run lasts several frames of an unpaced run:
        // Down, held from here on, holds back the start of the stage select, so that no press
        // still down as the stage ends carries on into a second play. In play it only runs the
        // player backwards.
        HeldKey startsHeldBack(program, "Down");
        pause(3);
        if (program.screenshot(program.workPath(std::string(c.name) + ".png")))
            std::cout << "screenshot: " << program.workPath(std::string(c.name) + ".png") << "\n";
        // Fire at whatever comes, in presses bounded inside one xdotool run: a key let go by a
        // later process can come late on a busy machine.
        const auto stageEnded = [&] { return program.ogreLog().find(ends) != std::string::npos; };
        ended = stageEnded() || program.pressBrieflyUntil("z", stageEnded, c.endWithin, 0.05);
        if (!ended) {
            escaped = holdUntil(program, "Escape", [&] { return program.ogreLog().find(ends) != std::string::npos; });
        }
        // Escape at once: the result records the play as it opens and quits on Escape from its
        // first half second, before a Z press still in flight (a busy machine can deliver its
        // release late) reaches the result's two seconds and goes on into a second play.
        holdUntil(program, "Escape", [&] { return program.exited(); });
    };
    RunResult result = runProgram(options);
    expectCleanRun(result);
    EXPECT_TRUE(started);
    if (c.mustEndByItself) {
        EXPECT_TRUE(ended) << c.name << " did not end by itself";
    } else if (!ended) {
        std::cout << c.name << ": no end by its fights within " << c.endWithin << " s; ended with Escape\n";
        EXPECT_TRUE(escaped);
    }
    EXPECT_EQ(occurrences(result.ogreLog, ") begins"), 1) << "one play";
    const std::size_t at = result.ogreLog.find(ends);
    ASSERT_NE(at, std::string::npos);
    const std::string why = result.ogreLog.substr(at + ends.size(), result.ogreLog.find('\n', at) - at - ends.size());
    std::cout << c.name << " ended: " << why << "\n";
    if (ended) {
        EXPECT_TRUE(why == "time is up" || why == "cleared" || why == "the player is down") << why;
    }
    EXPECT_NE(modified(result.workPath("save.dat")), before) << "the result rewrote save.dat";
    const std::vector<long> saved = numbers(readFile(result.workPath("save.dat")));
    EXPECT_EQ(saved.size(), 10u);
    // Recorded for the stage played and for no other. Every best was prepared as −1, below any
    // score, so even a play of no points raises the played stage's best to its score; its total
    // grows by the same score, and the other eight values stay as they were.
    const std::vector<long> prepared = numbers(c.saveFile);
    ASSERT_EQ(saved.size(), prepared.size());
    const std::size_t best = 2 * std::size_t(c.index), total = best + 1;
    EXPECT_GE(saved[best], 0) << "the play replaced the best of -1";
    EXPECT_EQ(saved[total] - prepared[total], saved[best]) << "the total grew by the play's score";
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (i != best && i != total) {
            EXPECT_EQ(saved[i], prepared[i]) << i;
        }
    }
    keepOrRemove(result);
}

// Best, then total, of each stage; the totals open the stages up to the one played.
const StageCase kStages[] = {
    {0, "Water", "-1\n0\n-1\n0\n-1\n0\n-1\n0\n-1\n0\n", 120, true},
    {1, "Earth", "-1\n20001\n-1\n0\n-1\n0\n-1\n0\n-1\n0\n", 120, true},
    {2, "Air", "-1\n50001\n-1\n50001\n-1\n0\n-1\n0\n-1\n0\n", 120, true},
    {3, "Fire", "-1\n100000\n-1\n100000\n-1\n100000\n-1\n0\n-1\n0\n", 20, false},
    {4, "Life", "-1\n100000\n-1\n100000\n-1\n100000\n-1\n100000\n-1\n0\n", 120, true},
};

INSTANTIATE_TEST_SUITE_P(Stages, EveryStage, ::testing::ValuesIn(kStages),
                         [](const ::testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

}
