/*
 * Runs a test body in a forked child process, which can first get a mount namespace of its own,
 * run a hook with the test's rights, and then drop to an ordinary account. The mount helpers are
 * meant for use inside such a child. The parent waits for the child and returns its exit status,
 * or -1 when fork fails or a signal ends the child.
 */
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace TestSupport {

int runInChild(const ChildOptions& options, const std::function<void()>& body) {
    // Flushing before fork keeps buffered output from being printed by both processes.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return -1;
    }
    if (pid == 0) {
        // Checked before any drop of rights, so the later steps know whether the child started as
        // root.
        const bool root = geteuid() == 0;
        if (options.privateMounts) {
            // Mounts made here stay with this child and never reach the rest of the machine.
            if (!root || unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                _exit(kChildCannotRun);
        }
        if (options.asRoot)
            options.asRoot();
        // Only a root child changes account; a non-root child runs as it is. Supplementary groups
        // and the gid are dropped before the uid, because after setuid the process may no longer
        // change them.
        if (options.unprivileged && root &&
            (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedAccount) != 0 || setuid(kUnprivilegedAccount) != 0))
            _exit(kChildCannotRun);
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        // _exit ends the child without running the exit handlers of its copy of the parent; status
        // 1 means some expectation failed.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    // Retries the wait when a signal interrupts it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status)) {
        ADD_FAILURE() << "the child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return -1;
    }
    return WEXITSTATUS(status);
}

bool mountTinyDisk(const std::string& dir, int kib) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // mode=0777 lets an unprivileged child write to the new disk.
    const std::string size = "size=" + std::to_string(kib) + "k,mode=0777";
    return mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()) == 0;
}

void fillDisk(const std::string& dir) {
    const std::string filler = dir + "/filler";
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    const std::vector<char> block(4096, 'f');
    // Whole blocks, then what a byte at a time still fits.
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
}

bool remountReadOnly(const std::string& dir) {
    return mount("none", dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool mountFileOver(const std::string& from, const std::string& onto) {
    return mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

}
