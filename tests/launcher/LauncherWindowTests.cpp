#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/launcher/LauncherFixture.h"

using namespace LauncherTest;
namespace fs = std::filesystem;

namespace {

std::string capture(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// The launcher program in a copy of its part of the tree, with a stub game in "data".
class RunningLauncher {
public:
    explicit RunningLauncher(const std::string& folder)
    {
        fs::copy_file(LAUNCHER_PROGRAM, folder + "/launcher");
        fs::copy(LAUNCHER_RES_DIR, folder + "/launcher_res", fs::copy_options::recursive);
        makeFolder(folder + "/data");
        writeStubGame(folder + "/data/solvane");
        mPid = fork();
        if (mPid == 0) {
            if (chdir(folder.c_str()) == 0)
                execl("./launcher", "./launcher", static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    ~RunningLauncher()
    {
        if (mPid > 0 && !mExited) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
    }

    // The exit status, or -1 when it did not exit within `seconds`.
    int waitForExit(double seconds)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                mExited = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

    // The launcher's visible window, or "" when none appears within `seconds`.
    std::string waitForWindow(double seconds)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            std::string id = capture("xdotool search --onlyvisible --pid " + std::to_string(mPid) +
                                     " 2>/dev/null | head -n 1");
            if (!id.empty() && id.back() == '\n')
                id.pop_back();
            if (!id.empty())
                return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return std::string();
    }

    int pid() const { return mPid; }

private:
    pid_t mPid = -1;
    bool mExited = false;
};

std::map<std::string, int> geometry(const std::string& window)
{
    std::map<std::string, int> values;
    std::istringstream in(capture("xdotool getwindowgeometry --shell " + window));
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    }
    return values;
}

}

TEST(LauncherWindowTest, ShowsStartsTheGameOnAClickAndEndsOnEscape)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    ScratchFolder scratch;
    RunningLauncher launcher(scratch.path());

    std::string window = launcher.waitForWindow(30);
    ASSERT_FALSE(window.empty()) << "no launcher window";
    std::map<std::string, int> g = geometry(window);
    // 331 × 258 dialog units at 2 × 1.75 pixels each.
    EXPECT_EQ(g["WIDTH"], 662);
    EXPECT_EQ(g["HEIGHT"], 452);

    // "Game start" is the leftmost button of the row under the web view.
    int x = g["X"] + 96, y = g["Y"] + 431;
    std::string move = "xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y);
    ASSERT_EQ(std::system(move.c_str()), 0);
    // Let the page settle before the click.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (const char* shot = std::getenv("LAUNCHER_SCREENSHOT"))
        std::system(("import -window root " + std::string(shot)).c_str());
    ASSERT_EQ(std::system("xdotool click 1"), 0);

    std::vector<GameRun> runs = waitForRuns(scratch.path() + "/data", 1, 20);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].args.empty());
    EXPECT_EQ(runs[0].workDir, scratch.path() + "/data");

    std::system(("xdotool windowfocus --sync " + window + " key Escape").c_str());
    EXPECT_EQ(launcher.waitForExit(20), 0);
}
