// The real program, started straight in an action scene (SOLVANE_ACTION_STAGE), driven with
// held keys: the orbit, the player running and turning, Escape to the result and out.
#include "tests/support/ProgramRunner.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

using namespace TestSupport;

namespace {

int lineCount(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line))
        ++n;
    return n;
}

// Z held until its charge reaches the spread, a second of the game's time, then let go: the
// spread leaves, and nothing pushes the player. Keys held alongside are held for that second
// of play at least, however long it is by the clock of a busy machine.
bool holdZForASecondOfPlay(RunningProgram& program)
{
    const std::size_t from = program.ogreLog().size();
    program.xdotool({"keydown", "z"});
    const bool charged = program.waitForLogSince(from, "The player's charge reaches the spread", 60);
    program.xdotool({"keyup", "z"});
    return program.waitForLogSince(from, "The player fires the spread", 60) && charged;
}

// Runs one play of stage 0; screenshots land in the copied tree's data folder.
RunResult playOnce(const std::vector<std::string>& args, std::vector<std::string>& shots)
{
    RunOptions options;
    options.program = "data/solvane";
    options.workDir = "data";
    options.args = args;
    options.env = {{"SOLVANE_ACTION_STAGE", "0"}};
    options.timeoutSeconds = 240;
    // A display of its own: keys go to the focused window, and tests run side by side.
    options.screenWidth = 800;
    options.screenHeight = 600;
    options.drive = [&shots](RunningProgram& program) {
        // The opening orbit lasts 6.28 s of frame time from the stage's start.
        program.waitForLog("Stage 0 (Water) begins", 60);
        pause(2);
        if (program.screenshot(program.workPath("orbit.png")))
            shots.push_back("orbit.png");
        program.waitForLog("Stage 0: the player enters", 60);
        if (program.screenshot(program.workPath("player.png")))
            shots.push_back("player.png");
        program.xdotool({"keydown", "Up"});
        holdZForASecondOfPlay(program);
        if (program.screenshot(program.workPath("run.png")))
            shots.push_back("run.png");
        program.xdotool({"keydown", "Right"});
        holdZForASecondOfPlay(program);
        if (program.screenshot(program.workPath("turn.png")))
            shots.push_back("turn.png");
        program.xdotool({"keyup", "Right"});
        program.xdotool({"keyup", "Up"});
        pause(0.5);
        // Pressed until the result scene has recorded the play, however slow the frames are,
        // and never long enough for the result screen to take it too.
        program.pressBrieflyUntil("Escape", [&program] { return fileExists(program.workPath("save.dat")); }, 60);
        // The result screen fades its background in from its second second to its third.
        program.waitForLog("Result: result/back1 shown in full", 60);
        if (!program.exited() && program.screenshot(program.workPath("result.png")))
            shots.push_back("result.png");
        program.holdKeyUntil("Escape", [&program] { return program.exited(); }, 60);
    };
    return runProgram(options);
}

// The player's place and facing when the play ended, from the line the action scene logs.
struct PlayEnd {
    bool found = false;
    float x = 0, y = 0, z = 0;
    float facingX = 0, facingY = 0, facingZ = 0;
};

PlayEnd playEnd(const std::string& log)
{
    PlayEnd end;
    const std::size_t at = log.find("Play ended after ");
    if (at == std::string::npos)
        return end;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    const std::size_t place = line.find(": player at ");
    const std::size_t facing = line.find(" facing ");
    if (place == std::string::npos || facing == std::string::npos)
        return end;
    std::istringstream position(line.substr(place + 12, facing - place - 12));
    std::istringstream direction(line.substr(facing + 8));
    end.found = bool(position >> end.x >> end.y >> end.z) && bool(direction >> end.facingX >> end.facingY >> end.facingZ);
    return end;
}

}

TEST(ActionSceneRun, OrbitPlayerRunsAndEscapeLeadsToTheResult)
{
    std::vector<std::string> shots;
    RunResult result = playOnce({}, shots);
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.timedOut) << result.stderrText;
    EXPECT_EQ(0, result.exitCode) << result.stderrText;
    EXPECT_GE(shots.size(), 4u);
    // The player ran away from its start point (0, 0, -350), where it faced +z, and turned.
    const PlayEnd end = playEnd(result.ogreLog);
    ASSERT_TRUE(end.found) << result.ogreLog.substr(0, 2000);
    EXPECT_GT(std::hypot(end.x, end.z + 350), 20) << end.x << " " << end.z;
    const float facingAngle = std::acos(std::max(-1.0f, std::min(1.0f, end.facingZ))) * 180 / 3.14159265f;
    EXPECT_GT(facingAngle, 10) << end.facingX << " " << end.facingY << " " << end.facingZ;
    // The result screen was drawn: it looks nothing like the play, and shows text.
    const std::string resultShot = result.workPath("result.png");
    const std::string playShot = result.workPath("turn.png");
    ASSERT_TRUE(fileExists(resultShot));
    EXPECT_GT(std::abs(meanBrightness(resultShot, "640x480+0+0") - meanBrightness(playShot, "640x480+0+0")), 0.05);
    EXPECT_GT(colourCount(resultShot, "640x480+0+0"), 8);
    // The result scene recorded the play in "save.dat".
    EXPECT_TRUE(fileExists(result.workPath("save.dat")));
    EXPECT_EQ(10, lineCount(readFile(result.workPath("save.dat"))));
    EXPECT_NE(std::string::npos, result.ogreLog.find("solvane.mesh"));
    EXPECT_EQ(std::string::npos, result.ogreLog.find("Bloom on"));
    keepTreeForALookOrRemove(result, shots);
}

TEST(ActionSceneRun, HighQualityAddsTheBloom)
{
    std::vector<std::string> shots;
    RunResult result = playOnce({"hq"}, shots);
    EXPECT_FALSE(result.timedOut) << result.stderrText;
    EXPECT_EQ(0, result.exitCode) << result.stderrText;
    EXPECT_TRUE(fileExists(result.workPath("save.dat")));
    // The compositor was found and compiled: its blur materials were set up.
    EXPECT_EQ(std::string::npos, result.ogreLog.find("no bloom")) << result.ogreLog.substr(0, 4000);
    EXPECT_EQ(std::string::npos, result.ogreLog.find("HDRListener:")) << "a blur pass lacked its constants";
    // The width the compositor's data gives "rt_bloom0".
    std::istringstream compositor(readFile(TestSupport::builtTree() + "/data/media/action_bloom.compositor"));
    std::string word, width;
    while (compositor >> word && word != "rt_bloom0") {
    }
    compositor >> width;
    ASSERT_FALSE(width.empty());
    EXPECT_NE(std::string::npos, result.ogreLog.find("Bloom on: rt_bloom0 is " + width + " texels wide"));
    keepTreeForALookOrRemove(result, shots);
}

TEST(ActionSceneRun, HighQualityWithoutTheCompositorPlaysWithoutBloom)
{
    RunOptions options;
    options.program = "data/solvane";
    options.workDir = "data";
    options.args = {"hq"};
    options.env = {{"SOLVANE_ACTION_STAGE", "1"}};
    options.timeoutSeconds = 180;
    options.screenWidth = 800;
    options.screenHeight = 600;
    options.prepare = [](const std::string& root) {
        std::remove((root + "/data/media/action_bloom.compositor").c_str());
    };
    options.drive = [](RunningProgram& program) {
        program.waitForLog("no bloom", 60);
        pause(1);
        program.pressBrieflyUntil("Escape", [&program] { return fileExists(program.workPath("save.dat")); }, 60);
        pause(1);
        program.holdKeyUntil("Escape", [&program] { return program.exited(); }, 60);
    };
    RunResult result = runProgram(options);
    EXPECT_FALSE(result.timedOut) << result.stderrText;
    EXPECT_EQ(0, result.exitCode) << result.stderrText;
    EXPECT_NE(std::string::npos, result.ogreLog.find("Compositor HDR is missing or unsupported: no bloom"));
    EXPECT_EQ(std::string::npos, result.ogreLog.find("Bloom on"));
    EXPECT_TRUE(fileExists(result.workPath("save.dat")));
    removeTree(result);
}
