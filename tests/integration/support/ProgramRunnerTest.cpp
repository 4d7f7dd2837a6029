#include "tests/support/ProgramRunner.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

void writeScript(const std::string& path, const std::string& body) {
    writeFile(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
}

TEST(ProgramRunner, HandsBackStatusOutputAndNewFiles) {
    RunOptions options;
    options.program = "data/probe.sh";
    options.workDir = "data";
    options.args = {"one"};
    options.env = {{"PROBE_VALUE", "42"}};
    options.prepare = [](const std::string& root) {
        writeScript(root + "/data/probe.sh",
                    "echo \"out $1 $PROBE_VALUE\"\necho err >&2\necho log > Ogre.log\ntouch made.txt\nexit 3\n");
    };
    RunResult result = runProgram(options);
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.stdoutText, "out one 42\n");
    EXPECT_EQ(result.stderrText, "err\n");
    EXPECT_EQ(result.ogreLog, "log\n");
    EXPECT_NE(std::find(result.newFiles.begin(), result.newFiles.end(), "made.txt"), result.newFiles.end());
    removeTree(result);
}

TEST(ProgramRunner, KillsAProgramThatOutlivesItsTimeout) {
    RunOptions options;
    options.program = "data/probe.sh";
    options.workDir = "data";
    options.timeoutSeconds = 1;
    options.prepare = [](const std::string& root) { writeScript(root + "/data/probe.sh", "exec sleep 30\n"); };
    RunResult result = runProgram(options);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.signal, 9);
    removeTree(result);
}

TEST(ProgramRunner, PrivateScreenHasTheAskedSize) {
    RunOptions options;
    options.program = "data/probe.sh";
    options.workDir = "data";
    options.screenWidth = 768;
    options.screenHeight = 1024;
    options.prepare = [](const std::string& root) {
        writeScript(root + "/data/probe.sh", "xdpyinfo | grep dimensions\n");
    };
    RunResult result = runProgram(options);
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    EXPECT_NE(result.stdoutText.find("768x1024 pixels"), std::string::npos) << result.stdoutText;
    removeTree(result);
}

TEST(ProgramRunner, ScratchFoldersOfKilledRunsAreRemovedAndLiveOnesKept) {
    ScratchDir parent;
    // A process that has certainly ended: started, and waited for.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const std::string mine = std::to_string(getpid());
    const std::string dead = std::to_string(gone);
    struct Case {
        std::string name;
        bool kept;
    };
    const Case cases[] = {
        {"solvane-run-" + dead + "-aB3xYz", false},
        {"solvane-run-" + mine + "-aB3xYz", true},
        // Another prefix, or names not of the form, are never touched.
        {"solvane-test-" + dead + "-aB3xYz", true},
        {"solvane-run-aB3xYz", true},
        {"solvane-run-" + dead + "-short", true},
        {"solvane-run--aB3xYz", true},
        {"other-" + dead + "-aB3xYz", true},
    };
    for (const Case& c : cases) {
        std::filesystem::create_directories(parent.file(c.name) + "/data");
        writeFile(parent.file(c.name) + "/data/save.dat", "1\n");
    }
    EXPECT_EQ(removeStaleScratchFolders(parent.path(), "solvane-run"), 1);
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(parent.file(c.name)), c.kept) << c.name;
}

TEST(ProgramRunner, AnUnprivilegedRunIsNotRoot) {
    RunOptions options;
    options.program = "data/probe.sh";
    options.workDir = "data";
    options.unprivileged = true;
    options.prepare = [](const std::string& root) {
        writeScript(root + "/data/probe.sh", "id -u\n");
    };
    RunResult result = runProgram(options);
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    const std::string expected = geteuid() == 0 ? "65534" : std::to_string(geteuid());
    EXPECT_EQ(result.stdoutText, expected + "\n");
    removeTree(result);
}

}
