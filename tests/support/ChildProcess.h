#pragma once

#include <functional>
#include <string>

namespace TestSupport {

// The account a child runs as when it asks for ordinary rights and the test runs as root.
constexpr unsigned kUnprivilegedAccount = 65534;

struct ChildOptions {
    // The child gets mounts of its own (a tiny disk, a read-only file system, a file mounted
    // over another), which go with it. Needs root.
    bool privateMounts = false;
    // Run with the test's rights in the child before anything else: mounts, files of root's.
    std::function<void()> asRoot;
    // Then the child drops to kUnprivilegedAccount (when the test runs as root), so that
    // access rights hold for it.
    bool unprivileged = false;
};

// What runInChild returns when the child could not be set up as asked (no root for mounts
// or a change of account): the test is to be skipped.
constexpr int kChildCannotRun = 77;

// Runs `body` in a child process and returns its exit status: 0 when none of the
// expectations it made (gtest's EXPECT_* and ASSERT_*, whose messages appear as usual)
// failed, kChildCannotRun when it could not run as asked.
int runInChild(const ChildOptions& options, const std::function<void()>& body);

// A tmpfs of `kib` KiB mounted on the folder `dir` (made if missing); for a child with mounts of
// its own. False when it could not be mounted.
bool mountTinyDisk(const std::string& dir, int kib);
// Fills the file system of `dir` until no byte is left, with a file `dir`/filler.
void fillDisk(const std::string& dir);
// Makes the file system mounted on `dir` read-only.
bool remountReadOnly(const std::string& dir);
// Mounts the file `from` over the file `onto`, which then cannot be renamed over.
bool mountFileOver(const std::string& from, const std::string& onto);

}
