/*
 * Runs small shell scripts through runProgram and checks what comes back, and also checks
 * removeStaleScratchFolders. Each test fills a RunOptions: program and workDir are paths relative
 * to a fresh tree, and the prepare callback receives that tree's root and writes the script there.
 * The returned RunResult is then checked for exit code or signal, captured stdout and stderr, the
 * Ogre.log text, new files and treeRoot. Each test that gets a result calls removeTree on it at
 * the end. One test changes this process's environment and restores it; another skips unless run
 * as root.
 */
#include "tests/support/ProgramRunner.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

// Puts a shell interpreter line in front of the body and sets mode 0755, so runProgram can start
// the file directly as a program.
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
    // The script prints its first argument and PROBE_VALUE, writes a line to stderr, writes
    // Ogre.log in its working directory, creates made.txt and exits with 3; each effect is checked
    // once below.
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
    // The script wrote Ogre.log inside data, the working directory, and result.ogreLog is expected
    // to carry that text.
    EXPECT_EQ(result.ogreLog, "log\n");
    // newFiles is searched rather than compared whole, so other files the run may list do not fail
    // the test.
    EXPECT_NE(std::find(result.newFiles.begin(), result.newFiles.end(), "made.txt"), result.newFiles.end());
    removeTree(result);
}

TEST(ProgramRunner, KillsAProgramThatOutlivesItsTimeout) {
    RunOptions options;
    options.program = "data/probe.sh";
    options.workDir = "data";
    options.timeoutSeconds = 1;
    // exec lets sleep take over the shell's process, so a 30 second sleep outlives the 1 second
    // timeout by far.
    options.prepare = [](const std::string& root) { writeScript(root + "/data/probe.sh", "exec sleep 30\n"); };
    RunResult result = runProgram(options);
    EXPECT_TRUE(result.timedOut);
    // Signal 9 is SIGKILL: the program must be ended by force, not left to finish.
    EXPECT_EQ(result.signal, 9);
    removeTree(result);
}

// A fatal error of the game must fail the run with its reason, not wait behind a message box
// until the timeout: every run gets SOLVANE_NO_MESSAGE_BOX=1, whatever the test inherited,
// unless its options name the variable.
TEST(ProgramRunner, RunsWithoutMessageBoxesUnlessTheOptionsSayOtherwise) {
    // inherited is the value set in this process before the run, and seen is the text the script
    // prints for the variable.
    struct Case {
        const char* name;
        const char* inherited;  // null: not in the test's environment
        std::vector<std::pair<std::string, std::string>> env;
        std::vector<std::string> unsetEnv;
        const char* seen;
    };
    const Case cases[] = {
        {"default", nullptr, {}, {}, "1"},
        {"other variables only", nullptr, {{"SOLVANE_ACTION_STAGE", "0"}}, {}, "1"},
        {"inherited 0", "0", {}, {}, "1"},
        {"asked for the box", nullptr, {{"SOLVANE_NO_MESSAGE_BOX", "0"}}, {}, "0"},
        {"asked for the box over an inherited 1", "1", {{"SOLVANE_NO_MESSAGE_BOX", "0"}}, {}, "0"},
        {"taken out", "1", {}, {"SOLVANE_NO_MESSAGE_BOX"}, "unset"},
    };
    // The value is copied into a string because a later setenv or unsetenv may invalidate the
    // pointer that getenv returned.
    const char* const saved = std::getenv("SOLVANE_NO_MESSAGE_BOX");
    const std::string savedValue = saved ? saved : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets or clears the variable here first, so what the run inherits differs from
        // case to case.
        if (c.inherited)
            setenv("SOLVANE_NO_MESSAGE_BOX", c.inherited, 1);
        else
            unsetenv("SOLVANE_NO_MESSAGE_BOX");
        RunOptions options;
        options.program = "data/probe.sh";
        options.workDir = "data";
        options.env = c.env;
        options.unsetEnv = c.unsetEnv;
        options.prepare = [](const std::string& root) {
            // ${VAR-unset} prints "unset" only when the variable is absent, while an empty value
            // prints as an empty line, so the "taken out" case tells removal apart from an empty
            // value.
            writeScript(root + "/data/probe.sh", "echo \"${SOLVANE_NO_MESSAGE_BOX-unset}\"\n");
        };
        RunResult result = runProgram(options);
        // stderr is printed on failure so that a script error shows in the test log.
        EXPECT_EQ(result.exitCode, 0) << result.stderrText;
        EXPECT_EQ(result.stdoutText, std::string(c.seen) + "\n");
        removeTree(result);
    }
    // Restores this process's own value, or its absence, so later tests see the environment they
    // started with.
    if (saved)
        setenv("SOLVANE_NO_MESSAGE_BOX", savedValue.c_str(), 1);
    else
        unsetenv("SOLVANE_NO_MESSAGE_BOX");
}

TEST(ProgramRunner, PrivateScreenHasTheAskedSize) {
    RunOptions options;
    options.program = "data/probe.sh";
    options.workDir = "data";
    // Taller than wide, so a run whose width and height were swapped would fail the check.
    options.screenWidth = 768;
    options.screenHeight = 1024;
    options.prepare = [](const std::string& root) {
        // xdpyinfo reports on the display that the script sees, so the run needs a display of its
        // own with the asked size.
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
    // The child leaves through _exit, so it does not run the test framework's exit handlers.
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    // Once the child is reaped, its pid belongs to no running process, and it is used below as the
    // owner of a stale folder.
    waitpid(gone, nullptr, 0);
    // The test's own pid stands for the owner of a live run.
    const std::string mine = std::to_string(getpid());
    const std::string dead = std::to_string(gone);
    struct Case {
        std::string name;
        bool kept;
    };
    // Of these seven names, only the first is expected to go: the "solvane-run" prefix, a dead pid
    // and a suffix like that of the kept live name.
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
        // Each folder gets a subfolder and a file, so a removal must take a whole tree that is not
        // empty.
        std::filesystem::create_directories(parent.file(c.name) + "/data");
        writeFile(parent.file(c.name) + "/data/save.dat", "1\n");
    }
    // The return value counts the folders removed: one of the seven.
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
    // As root, the run is expected to drop to uid 65534; otherwise it keeps the test's own
    // effective uid.
    const std::string expected = geteuid() == 0 ? "65534" : std::to_string(geteuid());
    EXPECT_EQ(result.stdoutText, expected + "\n");
    removeTree(result);
}

// The checkout may lie in a folder that only its owner can enter, as a home folder is: a run
// with an ordinary user's rights reads the files that its sanitizer options name from copies.
TEST(ProgramRunner, AnUnprivilegedRunReadsTheSanitizerFilesFromCopiesOfItsOwn) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only a run as root gives up its rights";
    const std::string checkout = makeScratchFolder("solvane-checkout");
    // The checkout can be entered only by its owner, root, so the unprivileged run cannot read the
    // .supp files at their own paths.
    ASSERT_EQ(std::filesystem::status(checkout).permissions(), std::filesystem::perms::owner_all);
    writeFile(checkout + "/ubsan.supp", "vptr:libfirst.so\n");
    writeFile(checkout + "/lsan.supp", "leak:libsecond.so\n");
    RunOptions options;
    options.program = "data/probe.sh";
    options.workDir = "data";
    options.unprivileged = true;
    // Keys other than suppressions must come through unchanged and in place; only the suppressions
    // paths are expected to change.
    options.env = {{"UBSAN_OPTIONS", "halt_on_error=1:suppressions=" + checkout + "/ubsan.supp:print_stacktrace=1"},
                   {"LSAN_OPTIONS", "suppressions=" + checkout + "/lsan.supp"}};
    options.prepare = [](const std::string& root) {
        // For each options variable the script prints the value, splits it at colons and cats each
        // file named by a suppressions= entry; unsetting IFS afterwards stops the next value from
        // being split at colons as a whole.
        writeScript(root + "/data/probe.sh",
                    "for options in \"$UBSAN_OPTIONS\" \"$LSAN_OPTIONS\"; do\n"
                    "  echo \"$options\"\n"
                    "  IFS=:\n"
                    "  for o in $options; do case \"$o\" in suppressions=*) cat \"${o#suppressions=}\";; esac; done\n"
                    "  unset IFS\n"
                    "done\n");
    };
    RunResult result = runProgram(options);
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    // An empty stderr shows that each cat could read its copy.
    EXPECT_EQ(result.stderrText, "");
    const std::string copies = result.treeRoot + "/.sanitizers/";
    // Copies are expected in .sanitizers under the tree, each named after its variable, then 1,
    // then the file's own name, for example LSAN_OPTIONS-1-lsan.supp.
    EXPECT_EQ(result.stdoutText, "halt_on_error=1:suppressions=" + copies + "UBSAN_OPTIONS-1-ubsan.supp:print_stacktrace=1\n"
                                 "vptr:libfirst.so\n"
                                 "suppressions=" + copies + "LSAN_OPTIONS-1-lsan.supp\n"
                                 "leak:libsecond.so\n");
    removeTree(result);
    // The checkout lies outside the run's tree, so removeTree does not take it and it is removed
    // here.
    std::filesystem::remove_all(checkout);
}

}
