/*
 * Checks how Platform::ShellExecute starts programs: which error numbers it gives for each kind of
 * failed start, that a bare name is looked up only in the current directory and its arguments are
 * split on whitespace, that finished children are reaped by Platform::reapStartedPrograms without
 * blocking on ones still running, and that a started program inherits only the standard
 * descriptors. A last test covers Platform::SetCurrentDirectory and GetCurrentDirectory. Each test
 * creates a ScratchDir and then makes files by relative name and compares directories with its
 * resolved path, so the tests rely on that scratch folder being the current directory. Successful
 * starts are checked as results above 32.
 */
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Shell.h"
#include "tests/launcher/LauncherFixture.h"
#include "tests/support/ScratchDir.h"

using namespace LauncherTest;

// Each kind of failure has its own file: a name that is not there, a path through a folder that is
// not there, a path through a plain file, a script without execute permission, a folder, an
// executable file with neither a script line nor a program format, the empty name, and the "print"
// verb.
TEST(ShellTest, StartFailuresGiveTheShellsErrorNumbers)
{
    TestSupport::ScratchDir scratch;
    const std::string home = realPath(scratch.path());
    makeFolder("folder");
    writeFile("plain", "not a folder");
    writeFile("text", "#!/bin/sh\nexit 0\n", 0644);
    // Mode 0755 makes this executable, so only its content can make the start fail.
    writeFile("garbage", "\x01\x02 not a program\n", 0755);
    struct Case {
        const char* verb;
        const char* file;
        std::intptr_t number;
    };
    const Case cases[] = {
        {"open", "missing", Platform::SE_ERR_FNF},
        {"open", "nowhere/solvane", Platform::SE_ERR_PNF},
        {"open", "plain/solvane", Platform::SE_ERR_PNF},
        {"open", "text", Platform::SE_ERR_ACCESSDENIED},
        {"open", "folder", Platform::SE_ERR_ACCESSDENIED},
        {"open", "garbage", Platform::ERROR_BAD_FORMAT},
        {"open", "", Platform::SE_ERR_FNF},
        {"print", "missing", Platform::SE_ERR_NOASSOC},
    };
    for (const Case& c : cases) {
        // The file name labels any failing case; the empty-name case shows a blank label.
        SCOPED_TRACE(c.file);
        // The third argument is the parameter string, and nullptr means no arguments.
        EXPECT_EQ(Platform::ShellExecute(c.verb, c.file, nullptr), c.number);
    }
}

TEST(ShellTest, ABareNameIsTakenFromTheCurrentDirectoryNeverFromPath)
{
    TestSupport::ScratchDir scratch;
    const std::string home = realPath(scratch.path());
    makeFolder("bin");
    writeStubGame("bin/solvane");
    const char* oldPath = std::getenv("PATH");
    // getenv's pointer may not stay valid after setenv, so PATH is copied first and restored
    // before any expectation can end the test.
    std::string saved = oldPath ? oldPath : "";
    setenv("PATH", (home + "/bin").c_str(), 1);
    std::intptr_t result = Platform::ShellExecute("open", "solvane", nullptr);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(result, Platform::SE_ERR_FNF);
    // The stub reachable only through PATH must not have run; this waits half a second to be sure
    // nothing was started late.
    EXPECT_TRUE(waitForRuns("bin", 1, 0.5).empty());

    writeStubGame("solvane");
    // The double space in "hq  x" must not make an empty argument: the run should see exactly "hq"
    // and "x", in the scratch folder.
    EXPECT_GT(Platform::ShellExecute("open", "solvane", "hq  x"), 32);
    std::vector<GameRun> runs = waitForRuns(".", 1, 10);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args, (std::vector<std::string>{"hq", "x"}));
    EXPECT_EQ(runs[0].workDir, home);
}

TEST(ShellTest, EndedProgramsAreReapedWithoutWaiting)
{
    TestSupport::ScratchDir scratch;
    const std::string home = realPath(scratch.path());
    writeStubGame("solvane");
    // The pid is written to a temporary file and renamed, so the reader never sees a half-written
    // number. exec keeps the shell's pid for sleep, so the pid read later is the sleeping process.
    writeFile("slow", "#!/bin/sh\necho $$ > slow.pid.tmp && mv slow.pid.tmp slow.pid\nexec sleep 30\n", 0755);
    ASSERT_GT(Platform::ShellExecute("open", "solvane", nullptr), 32);
    std::vector<GameRun> runs = waitForRuns(".", 1, 10);
    ASSERT_EQ(runs.size(), 1u);

    auto started = std::chrono::steady_clock::now();
    ASSERT_GT(Platform::ShellExecute(nullptr, "slow", nullptr), 32);
    // The quick one is gone; the slow one still runs and is not waited for.
    int running = 0;
    // This polls for up to 500 × 10 ms = 5 s until only the slow program is reported as still
    // running.
    for (int i = 0; i < 500; ++i) {
        running = Platform::reapStartedPrograms();
        if (running == 1)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(running, 1);
    // The slow program sleeps for 30 s, so finishing well under 20 s shows the reaping never
    // waited for it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    // errno is cleared so the ECHILD check can only come from this waitpid.
    errno = 0;
    // ECHILD means the quick stub's pid was already collected, so no zombie is left behind.
    EXPECT_EQ(waitpid(runs[0].pid, nullptr, WNOHANG), -1) << "no zombie left";
    EXPECT_EQ(errno, ECHILD);
    // This waits up to 5 s for the renamed pid file to appear.
    for (int i = 0; i < 500 && !std::ifstream("slow.pid"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    int slowPid = 0;
    std::ifstream("slow.pid") >> slowPid;
    ASSERT_GT(slowPid, 0);
    // The sleeping child is killed and collected here so it does not outlive the test.
    kill(slowPid, SIGTERM);
    waitpid(slowPid, nullptr, 0);
}

TEST(ShellTest, TheGameGetsOnlyTheStandardStreams)
{
    TestSupport::ScratchDir scratch;
    // A descriptor left open without close-on-exec, as toolkits do.
    int leaked = open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    // A fixed high number that the script can test by name under /proc.
    const int number = 200;
    ASSERT_EQ(dup2(leaked, number), number);
    close(leaked);
    writeFile("fds", "#!/bin/sh\n"
                     "if [ -e /proc/$$/fd/200 ]; then r=open; else r=closed; fi\n"
                     "if [ -e /proc/$$/fd/2 ]; then e=open; else e=closed; fi\n"
                     "echo \"$r $e\" > fds.tmp && mv fds.tmp fds.txt\n",
              0755);
    // The parent closes descriptor 200 only after the start, so it was open when the program was
    // launched.
    EXPECT_GT(Platform::ShellExecute("open", "fds", nullptr), 32);
    close(number);
    std::string seen;
    for (int i = 0; i < 500 && seen.empty(); ++i) {
        std::ifstream in("fds.txt");
        std::getline(in, seen);
        if (seen.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Descriptor 200 must be closed in the program while stderr (2) stays open.
    EXPECT_EQ(seen, "closed open");
    // This collects the finished script, for up to 1 s, so no child is left running into later
    // tests.
    for (int i = 0; i < 100 && Platform::reapStartedPrograms() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(ShellTest, TheCurrentDirectoryMovesOnlyWhenTheFolderExists)
{
    TestSupport::ScratchDir scratch;
    const std::string home = realPath(scratch.path());
    makeFolder("data");
    // The missing name and the empty name must both fail and leave the directory where it was.
    EXPECT_FALSE(Platform::SetCurrentDirectory("missing"));
    EXPECT_FALSE(Platform::SetCurrentDirectory(""));
    EXPECT_EQ(Platform::GetCurrentDirectory(), home);
    EXPECT_TRUE(Platform::SetCurrentDirectory("data"));
    EXPECT_EQ(Platform::GetCurrentDirectory(), home + "/data");
    // An absolute path is accepted as well as the relative "data".
    EXPECT_TRUE(Platform::SetCurrentDirectory(home));
    EXPECT_EQ(Platform::GetCurrentDirectory(), home);
}
