/*
 * Starts a program from a copy of the runnable tree, or from a tree another run shares, in a
 * forked child with a prepared environment, an optional private Xvfb display and optionally an
 * unprivileged account. While it runs, a drive callback works it through RunningProgram, which
 * polls the child with waitpid and sends keys with xdotool and takes screenshots with import on
 * the same display. runProgram then waits for the exit or the timeout, kills the process group on
 * timeout, and gathers the status, stdout, stderr, Ogre.log and the new files into a RunResult. A
 * sanitizer report in stderr fails the test. removeTree and keepTreeForALookOrRemove delete the
 * copy afterwards.
 */
#include "tests/support/ProgramRunner.h"

#include "tests/support/ScreenProbe.h"

#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <grp.h>
#include <sys/prctl.h>
#include <filesystem>
#include <memory>
#include <set>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace TestSupport {

namespace {

using Clock = std::chrono::steady_clock;

// The copy lets each run change its own environment without touching the test process's.
std::vector<std::string> currentEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    return env;
}

void setVariable(std::vector<std::string>& env, const std::string& name, const std::string& value) {
    // The "=" in the prefix stops a name such as DISPLAY from matching DISPLAYX; the first match
    // is replaced, otherwise the entry is appended.
    const std::string prefix = name + "=";
    for (std::string& entry : env)
        if (entry.compare(0, prefix.size(), prefix) == 0) {
            entry = prefix + value;
            return;
        }
    env.push_back(prefix + value);
}

// The pointers point into `strings`, so those strings must stay alive and unchanged until the
// exec. The trailing null ends the array, as exec and posix_spawn require.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// A test that is killed takes its server and its program with it.
void dieWithParent(pid_t parent) {
    // The death signal is asked for first and the parent checked after it: if the parent died
    // before prctl, getppid no longer matches and the child quits with 125.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(125);
}

// The account the program runs as when the test runs as root but asks for ordinary rights.
const uid_t kUnprivilegedId = 65534;

// A private X server with one screen of the given size, for runs that need a display of
// their own (a portrait screen, say). -displayfd lets the server pick a free number.
class PrivateXServer {
public:
    PrivateXServer(int width, int height) {
        int fds[2];
        // Xvfb writes the display number it picked, ended by a newline, into the write end, and
        // the parent reads it from the read end.
        if (pipe(fds) != 0)
            throw std::runtime_error("pipe failed");
        const pid_t parent = getpid();
        mPid = fork();
        if (mPid == 0) {
            dieWithParent(parent);
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            // The server's own output is sent to /dev/null. -noreset keeps the server from
            // resetting when its last client leaves.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", "-noreset", "+extension", "GLX", "+extension", "RANDR",
                   static_cast<char*>(nullptr));
            // Reached only when exec fails; the write end then closes and the parent reads end of
            // file.
            _exit(127);
        }
        // The parent closes its copy of the write end, so a child that dies before writing gives
        // end of file instead of a read that never returns.
        close(fds[1]);
        std::string number;
        char c;
        // One byte at a time up to the newline: "99\n" gives display ":99".
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            throw std::runtime_error("Xvfb did not start");
        mDisplay = ":" + number;
    }
    ~PrivateXServer() {
        if (mPid > 0) {
            // SIGTERM, then a wait for the server to end.
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    }
    const std::string& display() const { return mDisplay; }

private:
    pid_t mPid = -1;
    std::string mDisplay;
};

// A game or a scenario run by hand in the built tree leaves its log, record and pictures in
// its data folder; a copy of them would give a test another run's lines and scores.
void removeWhatRunsLeft(const std::string& data) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(data, ec)) {
        const std::string name = entry.path().filename().string();
        // At the top level only: Ogre.log, any name starting with "save.dat", and every ".png".
        // Errors are swallowed through ec.
        const bool left = name == "Ogre.log" || name.rfind("save.dat", 0) == 0 ||
                          (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0);
        if (left)
            fs::remove_all(entry.path(), ec);
    }
}

std::set<std::string> listFiles(const std::string& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        names.insert(entry.path().filename().string());
    return names;
}

// Waits for the tool to finish. Returns -1 when it cannot start or does not exit normally;
// otherwise it returns the tool's exit status.
int runTool(const std::vector<std::string>& argv, const std::string& display) {
    std::vector<std::string> args = argv;
    std::vector<std::string> env = currentEnvironment();
    setVariable(env, "DISPLAY", display);
    std::vector<char*> argp = pointers(args);
    std::vector<char*> envp = pointers(env);
    pid_t pid;
    // posix_spawnp looks the tool up on PATH.
    if (posix_spawnp(&pid, argp[0], nullptr, nullptr, argp.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool isSanitizerOptions(const std::string& variable) {
    const std::string suffix = "SAN_OPTIONS";
    // Matches ASAN_OPTIONS or UBSAN_OPTIONS, but not the bare name SAN_OPTIONS, because the name
    // must be longer than the suffix.
    return variable.size() > suffix.size() &&
           variable.compare(variable.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A run with an ordinary user's rights must not reach into the checkout, which may lie in a
// folder that only its owner can enter (a home folder): the suppression files that the
// sanitizer options name are copied into `folder`, readable by all, and the options name the
// copies instead.
void pointSanitizerFilesAtReadableCopies(std::vector<std::string>& env, const std::string& folder) {
    for (std::string& entry : env) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos || !isSanitizerOptions(entry.substr(0, equals)))
            continue;
        int copies = 0;
        std::string rewritten = entry.substr(0, equals + 1);
        // Walks the colon-separated options. For example,
        // ASAN_OPTIONS=detect_leaks=1:suppressions=/src/asan.supp becomes
        // detect_leaks=1:suppressions=<folder>/ASAN_OPTIONS-1-asan.supp.
        std::size_t from = equals + 1;
        for (;;) {
            const std::size_t colon = entry.find(':', from);
            const std::string option = entry.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
            const std::size_t is = option.find('=');
            // An option without "=" gets an empty path, which is never a regular file.
            const fs::path named = is == std::string::npos ? fs::path() : fs::path(option.substr(is + 1));
            std::error_code ec;
            // Only a suppressions option that names an existing regular file is rewritten; every
            // other option goes through unchanged.
            if (is != std::string::npos && option.compare(0, is, "suppressions") == 0 && fs::is_regular_file(named, ec)) {
                fs::create_directories(folder);
                fs::permissions(folder, fs::perms(0755));
                // The running count stops two suppression files with the same filename from
                // overwriting each other's copy.
                const std::string copy = folder + "/" + entry.substr(0, equals) + "-" + std::to_string(++copies) + "-" +
                                         named.filename().string();
                fs::copy_file(named, copy, fs::copy_options::overwrite_existing);
                fs::permissions(copy, fs::perms(0644));
                rewritten += option.substr(0, is + 1) + copy;
            } else {
                rewritten += option;
            }
            if (colon == std::string::npos)
                break;
            rewritten += ':';
            from = colon + 1;
        }
        entry = rewritten;
    }
}

}

// The path is the value of the SOLVANE_TREE_DIR macro.
std::string builtTree() { return SOLVANE_TREE_DIR; }

int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    // Each search resumes past the match, so "aaaa" holds "aa" twice, not three times; an empty
    // part would never advance.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// With the default sizes the game gets an Xvfb of its own; passing 0 for either size falls back to
// the inherited display.
RunOptions gameRunOptions(int screenWidth, int screenHeight) {
    RunOptions options;
    options.program = "data/solvane";
    options.workDir = "data";
    options.timeoutSeconds = 90;
    options.screenWidth = screenWidth;
    options.screenHeight = screenHeight;
    return options;
}

std::string RunningProgram::workPath(const std::string& name) const { return mWorkDir + "/" + name; }

bool RunningProgram::exited() {
    // The status is cached once the child has been reaped, because a later waitpid on a reaped
    // child would not return it again.
    if (mExited)
        return true;
    int status = 0;
    if (waitpid(mPid, &status, WNOHANG) == mPid) {
        mExited = true;
        mStatus = status;
    }
    return mExited;
}

// Polls every 50 ms. When the program exits, the predicate is asked once more and the wait ends at
// once instead of running to the deadline.
bool RunningProgram::waitFor(const std::function<bool()>& predicate, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (predicate())
            return true;
        if (exited())
            return predicate();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return predicate();
}

bool RunningProgram::holdKeyUntil(const std::string& key, const std::function<bool()>& done,
                                  double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    bool held = false;
    // Each round presses the key again and gives `done` up to two seconds before letting go. A
    // 5-second limit therefore gives about three rounds.
    while (!held && Clock::now() < end) {
        xdotool({"keydown", key});
        held = waitFor(done, 2);
        xdotool({"keyup", key});
        if (exited())
            break;
    }
    // `done` is asked once more, so a state reached just after the last round still counts.
    return held || done();
}

bool RunningProgram::pressBrieflyUntil(const std::string& key, const std::function<bool()>& done,
                                       double seconds, double between) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!exited() && Clock::now() < end) {
        // The press and the release run inside one xdotool process, so the release comes 0.05 s
        // after the press.
        xdotool({"keydown", key, "sleep", "0.05", "keyup", key});
        if (waitFor(done, between))
            return true;
    }
    return done();
}

std::string RunningProgram::shellOutput(const std::string& command) const {
    // The display is single-quoted for the shell; the qualified name calls the free function, not
    // this member.
    return TestSupport::shellOutput("DISPLAY='" + mDisplay + "' " + command);
}

// Read fresh from disk on each call, so the polling helpers see whatever the program has written
// so far.
std::string RunningProgram::ogreLog() const { return readFile(workPath("Ogre.log")); }

std::string RunningProgram::output() const { return readFile(mOutPath); }

bool RunningProgram::waitForOutput(const std::string& text, double seconds) {
    return waitFor([&] { return output().find(text) != std::string::npos; }, seconds);
}

bool RunningProgram::waitForLog(const std::string& text, double seconds) {
    return waitFor([&] { return ogreLog().find(text) != std::string::npos; }, seconds);
}

bool RunningProgram::loggedSince(std::size_t from, const std::string& text) const {
    // `from` is a byte offset where the search starts; a `from` past the end finds nothing.
    return ogreLog().find(text, from) != std::string::npos;
}

bool RunningProgram::waitForLogSince(std::size_t from, const std::string& text, double seconds) {
    return waitFor([&] { return loggedSince(from, text); }, seconds);
}

int RunningProgram::xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runTool(argv, mDisplay);
}

bool RunningProgram::screenshot(const std::string& path) const {
    // Success needs both a zero exit from import and the file existing afterwards.
    return runTool({"import", "-window", "root", path}, mDisplay) == 0 && fileExists(path);
}

std::string RunResult::workPath(const std::string& name) const { return workDir + "/" + name; }

RunResult runProgram(const RunOptions& options) {
    RunResult result;
    // A shared tree is used as it stands: it is not copied or cleaned, and removeTree leaves it
    // alone.
    result.sharedTree = !options.inTree.empty();
    if (result.sharedTree) {
        result.treeRoot = options.inTree;
    } else {
        result.treeRoot = makeScratchFolder("solvane-run");
        const std::string tree = options.tree.empty() ? builtTree() : options.tree;
        // copy_symlinks copies links as links rather than the files they point to.
        fs::copy(tree, result.treeRoot, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        // Only the built tree is cleared of leftovers from runs made by hand; a tree the test
        // names is copied exactly as given.
        if (options.tree.empty())
            removeWhatRunsLeft(result.treeRoot + "/data");
    }
    if (options.prepare)
        options.prepare(result.treeRoot);

    const std::string workDir = result.treeRoot + "/" + options.workDir;
    result.workDir = workDir;
    // Taken after prepare, so fixtures placed there are not reported in newFiles.
    const std::set<std::string> before = listFiles(workDir);

    std::unique_ptr<PrivateXServer> server;
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    // Both sizes must be positive. The server lives until runProgram returns, which is after the
    // program has been reaped.
    if (options.screenWidth > 0 && options.screenHeight > 0) {
        server = std::make_unique<PrivateXServer>(options.screenWidth, options.screenHeight);
        display = server->display();
    }

    std::vector<std::string> env = currentEnvironment();
    // With no inherited DISPLAY and no private server, DISPLAY stays out of the environment.
    if (!display.empty())
        setVariable(env, "DISPLAY", display);
    // A fatal error then fails the run with its reason at once instead of waiting behind a
    // box for the timeout; a test that wants the box names the variable in its options.
    setVariable(env, "SOLVANE_NO_MESSAGE_BOX", "1");
    // Applied after the default, so options.env can override SOLVANE_NO_MESSAGE_BOX, and unsetEnv,
    // applied last, can remove any variable.
    for (const auto& [name, value] : options.env)
        setVariable(env, name, value);
    for (const std::string& name : options.unsetEnv) {
        const std::string prefix = name + "=";
        env.erase(std::remove_if(env.begin(), env.end(),
                                 [&](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; }),
                  env.end());
    }

    const std::string program = result.treeRoot + "/" + options.program;
    std::vector<std::string> args{program};
    args.insert(args.end(), options.args.begin(), options.args.end());
    // A second program in the tree writes output files of its own.
    static std::atomic<int> sharedRuns{0};
    // Runs in a shared tree take numbered files, .stdout-1, .stdout-2 and so on; a tree of its own
    // uses plain .stdout and .stderr.
    const std::string suffix = result.sharedTree ? "-" + std::to_string(++sharedRuns) : "";
    const std::string outPath = result.treeRoot + "/.stdout" + suffix;
    const std::string errPath = result.treeRoot + "/.stderr" + suffix;

    // Rights are dropped only when the test runs as root; otherwise `unprivileged` changes
    // nothing.
    const bool dropRights = options.unprivileged && geteuid() == 0;
    if (dropRights) {
        // The others-read and others-exec bits let account 65534 enter the tree's root.
        fs::permissions(result.treeRoot, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
        pointSanitizerFilesAtReadableCopies(env, result.treeRoot + "/.sanitizers");
    }
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        // A process group of its own, so the timeout's kill of -pid also reaches the program's
        // children.
        setpgid(0, 0);
        // The output files are made with the test's rights, before any change of them.
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0)
            _exit(123);
        if (options.outputToAClosedPipe) {
            int ends[2];
            if (pipe(ends) != 0)
                _exit(123);
            // With the read end closed, the first write raises SIGPIPE. SIG_DFL replaces any
            // ignored disposition inherited from the test.
            close(ends[0]);
            out = err = ends[1];
            signal(SIGPIPE, SIG_DFL);
        }
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Groups first, then the group id, then the user id, because after setuid the first two
        // could no longer be changed. Exit codes 123 to 127 mark which child step failed.
        if (dropRights && (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedId) != 0 ||
                           setuid(kUnprivilegedId) != 0))
            _exit(124);
        // After the change of rights, which clears it.
        dieWithParent(parent);
        // Done after the drop, so the unprivileged account itself must be able to enter workDir.
        if (chdir(workDir.c_str()) != 0)
            _exit(126);
        std::vector<char*> argp = pointers(args);
        std::vector<char*> envp = pointers(env);
        execve(program.c_str(), argp.data(), envp.data());
        _exit(127);
    }
    if (pid < 0)
        throw std::runtime_error("fork failed");
    result.started = true;

    RunningProgram running;
    running.mPid = pid;
    running.mDisplay = display;
    running.mTreeRoot = result.treeRoot;
    running.mWorkDir = workDir;
    running.mOutPath = outPath;

    // The deadline counts from the start, and drive runs to its end before any check, so the
    // program is never killed while drive is still working.
    const auto deadline = Clock::now() + std::chrono::duration<double>(options.timeoutSeconds);
    if (options.drive)
        options.drive(running);
    while (!running.exited() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!running.exited()) {
        result.timedOut = true;
        // The whole group is killed first, then the program itself, and it is reaped so its status
        // is known.
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        running.mStatus = status;
        running.mExited = true;
    }
    // A killed program reports its signal and leaves exitCode at -1.
    if (WIFEXITED(running.mStatus))
        result.exitCode = WEXITSTATUS(running.mStatus);
    else if (WIFSIGNALED(running.mStatus))
        result.signal = WTERMSIG(running.mStatus);

    result.stdoutText = readFile(outPath);
    result.stderrText = readFile(errPath);
    // In the sanitizer tree a report in the program fails the test, whatever the exit status
    // the test expects.
    for (const char* report : {"SUMMARY: AddressSanitizer", "SUMMARY: UndefinedBehaviorSanitizer",
                               "SUMMARY: LeakSanitizer", "runtime error: "}) {
        // One report is enough to fail; the full stderr goes into the failure message.
        if (result.stderrText.find(report) != std::string::npos) {
            ADD_FAILURE() << options.program << " reported a sanitizer error:\n" << result.stderrText;
            break;
        }
    }
    // An empty string when the program wrote no log.
    result.ogreLog = readFile(workDir + "/Ogre.log");
    // Only names missing from the earlier listing are reported; a file that was rewritten but
    // already existed is not.
    for (const std::string& name : listFiles(workDir))
        if (!before.count(name))
            result.newFiles.push_back(name);
    return result;
}

void removeTree(const RunResult& result) {
    std::error_code ec;
    // SOLVANE_KEEP_SCRATCH or a shared tree keeps the folder; an empty treeRoot skips removal
    // entirely.
    if (!result.treeRoot.empty() && !result.sharedTree && !std::getenv("SOLVANE_KEEP_SCRATCH"))
        fs::remove_all(result.treeRoot, ec);
}

void keepTreeForALookOrRemove(const RunResult& result, const std::vector<std::string>& screenshots) {
    // Unlike removeTree, only SOLVANE_KEEP_TREE decides here; the screenshot names are joined to
    // the working folder.
    if (!std::getenv("SOLVANE_KEEP_TREE")) {
        removeTree(result);
        return;
    }
    for (const std::string& file : screenshots)
        std::cout << "screenshot: " << result.workPath(file) << "\n";
}

}
