#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

struct RunOptions {
    // Program path relative to the copied tree, e.g. "data/solvane" or "launcher".
    std::string program;
    std::vector<std::string> args;
    // Working directory relative to the copied tree ("data" for the game).
    std::string workDir = ".";
    // Set over the inherited environment. SOLVANE_NO_MESSAGE_BOX is 1 unless named here or
    // in unsetEnv.
    std::vector<std::pair<std::string, std::string>> env;
    // Variables taken out of the environment the program inherits (DISPLAY, say).
    std::vector<std::string> unsetEnv;
    double timeoutSeconds = 60;
    // 0 × 0: use the X display the test inherits ($DISPLAY). Otherwise a private Xvfb with one
    // screen of this size is started for the run (e.g. 768 × 1024 for a portrait display).
    int screenWidth = 0;
    int screenHeight = 0;
    // The program runs with an ordinary user's rights, so that file permissions hold for it:
    // when the test runs as root, as the unprivileged account 65534 (the tree is made readable).
    bool unprivileged = false;
    // Standard output and error go to a pipe whose reader has gone, as `| head` leaves them
    // once it has its lines (stdoutText and stderrText stay empty), with the system's own
    // action on SIGPIPE.
    bool outputToAClosedPipe = false;
    // Runs before the program starts, with the copied tree's root: place fixtures here.
    std::function<void(const std::string& treeRoot)> prepare;
    // Runs while the program runs (in the test's thread); the program is killed on timeout.
    std::function<void(class RunningProgram&)> drive;
    // The runnable tree to copy; empty: the one this build laid out.
    std::string tree;
    // Runs in this tree, one that a run still going copied, instead of a copy of its own: two
    // programs in one folder. The tree is left to that run.
    std::string inTree;
};

class RunningProgram {
public:
    int pid() const { return mPid; }
    const std::string& display() const { return mDisplay; }
    // Standard output of a shell command run against the program's display.
    std::string shellOutput(const std::string& command) const;
    const std::string& treeRoot() const { return mTreeRoot; }
    std::string workPath(const std::string& name) const;

    // True once the program has exited.
    bool exited();
    // Waits until `predicate` holds, polling; false on timeout or when the program exits first.
    bool waitFor(const std::function<bool()>& predicate, double seconds);
    // Holds `key` down until `done` holds or the program exits, pressing it again now and
    // then (the keyboard learns keys only from their events), and lets it go. False when
    // `done` never held within `seconds`.
    bool holdKeyUntil(const std::string& key, const std::function<bool()>& done, double seconds);
    // Presses `key` briefly (a twentieth of a second, inside one xdotool run) again and again
    // until `done` holds. For a key that the next scene takes as well after a moment of its
    // own (Escape ends a stage; on the result it quits after half a second): a key let go by
    // a second process can come late on a busy machine, a press bounded inside one run does
    // not. False when `done` never held within `seconds`.
    // `between` is how long it looks for `done` after each press.
    bool pressBrieflyUntil(const std::string& key, const std::function<bool()>& done, double seconds,
                           double between = 2);
    // Waits until the working directory's "Ogre.log" contains `text`.
    bool waitForLog(const std::string& text, double seconds);
    // Whether "Ogre.log" holds `text` past its first `from` bytes: since the moment its size
    // was `from` (ogreLog().size() then).
    bool loggedSince(std::size_t from, const std::string& text) const;
    bool waitForLogSince(std::size_t from, const std::string& text, double seconds);
    std::string ogreLog() const;
    // What the program has written to stdout so far (the engine log's echo): the one log of
    // its own when two programs share a folder and its "Ogre.log".
    std::string output() const;
    bool waitForOutput(const std::string& text, double seconds);
    // Runs xdotool against this program's display, e.g. xdotool({"key", "Escape"}).
    int xdotool(const std::vector<std::string>& args) const;
    // Writes a PNG of the whole X screen, returning false when it could not.
    bool screenshot(const std::string& path) const;

    int mPid = -1;
    int mStatus = 0;
    bool mExited = false;
    std::string mDisplay;
    std::string mTreeRoot;
    std::string mWorkDir;
    std::string mOutPath;
};

struct RunResult {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;   // exit status when the program exited normally
    int signal = 0;      // signal number when it was killed
    std::string stdoutText;
    std::string stderrText;
    std::string ogreLog; // "Ogre.log" of the working directory, if written
    std::string treeRoot;  // the copied tree; kept until removeTree()
    bool sharedTree = false;  // another run's tree (RunOptions::inTree): removeTree() leaves it
    std::string workDir;   // the program's working folder inside it
    // A file of the working folder.
    std::string workPath(const std::string& name) const;
    // Files of the working directory that were not in the tree before the run.
    std::vector<std::string> newFiles;
};

// Copies the runnable tree to a temporary folder, starts the program there and returns what
// it did. The copy is left for the test to inspect; removeTree() deletes it.
RunResult runProgram(const RunOptions& options);
void removeTree(const RunResult& result);
// With SOLVANE_KEEP_TREE set, prints where the screenshots are and keeps the copy for a look;
// otherwise removes it.
void keepTreeForALookOrRemove(const RunResult& result, const std::vector<std::string>& screenshots);

// The game in its data folder, on a screen of its own (tests run in parallel, and keys go to
// whichever window has the focus), with message boxes on stderr only.
RunOptions gameRunOptions(int screenWidth = 1024, int screenHeight = 768);

// How many times `part` stands in `text`, none of them overlapping: a line a program says.
int occurrences(const std::string& text, const std::string& part);

// Where the built runnable tree is.
std::string builtTree();

}
