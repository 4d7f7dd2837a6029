/*
 * Backs the record tests: each test points the game's save path at a scratch file, resets the
 * shared game-data singleton, and puts the default path back afterwards. Free helpers prepare a
 * player folder and files owned by an unprivileged account when running as root, and read
 * permission bits. Another helper runs code in a forked child that a seccomp filter kills at one
 * chosen system call. A last helper swaps the file layer's system calls for ones that refuse hard
 * links.
 */
#include "tests/game/files/RecordFixture.h"

#include "game/files/SystemCalls.h"

#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace RecordFixture {

const char* const kTenValues = "100\n200\n300\n400\n500\n600\n700\n800\n900\n1000\n";
const char* const kOldRecord = "100\n200\n0\n0\n0\n0\n0\n0\n0\n0\n";

void RecordTest::SetUp() {
    Solvane::SVGameData::setSaveFilePath(scratch.file("save.dat"));
    data = Solvane::SVGameData::getSingleton();
    // The singleton outlives each test, so reset clears whatever an earlier test left in memory.
    data->reset();
}

// Restores the default relative path, so a later test that sets no path of its own does not reach
// this test's scratch folder.
void RecordTest::TearDown() { Solvane::SVGameData::setSaveFilePath("save.dat"); }

void RecordTest::fill(int value) {
    for (int i = 0; i < Solvane::SVGameData::kStageCount; ++i) {
        data->bestScore[i] = value;
        data->totalScore[i] = value;
    }
}

mode_t modeOf(const std::string& path) {
    struct stat st;
    // Masking with 07777 drops the file-type bits; for example, a directory's 040755 becomes 0755.
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

std::string playerFolder(const TestSupport::ScratchDir& scratch, mode_t mode) {
    const std::string dir = scratch.file("player");
    std::filesystem::create_directory(dir);
    // The scratch folder is opened to 0755 so that the unprivileged account can pass through it to
    // the player folder.
    chmod(scratch.path().c_str(), 0755);
    // Only root can hand the folder to another account; otherwise it stays owned by the running
    // user.
    if (geteuid() == 0) {
        EXPECT_EQ(chown(dir.c_str(), TestSupport::kUnprivilegedAccount, TestSupport::kUnprivilegedAccount), 0);
    }
    chmod(dir.c_str(), mode);
    return dir;
}

void giveToPlayer(const std::string& path) {
    if (geteuid() == 0) {
        // lchown gives away a symbolic link itself, and its target keeps its owner.
        EXPECT_EQ(lchown(path.c_str(), TestSupport::kUnprivilegedAccount, TestSupport::kUnprivilegedAccount), 0);
    }
}

void expectChildPassed(int status) {
    if (status == TestSupport::kChildCannotRun)
        GTEST_SKIP() << "needs root for mounts and a change of account";
    EXPECT_EQ(status, 0) << "the child's failures are above";
}

int killedAtSystemCall(long number, const std::function<void()>& body) {
    // Flushing before the fork keeps buffered output from being copied into the child.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Loads the system call number; if it equals `number`, the whole process is killed, and
        // any other call is allowed.
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(number), 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
        // No-new-privs lets an unprivileged process install the filter. If either step fails, the
        // child exits with status 2, not a signal, so this function returns 0 for it.
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            _exit(2);
        body();
        // _exit skips the atexit handlers and stdio flushing inherited from the test process.
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    // A child the filter killed ends by SIGSYS, which is returned; a normal exit of any status
    // returns 0.
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

void refuseHardLinks(bool refused) {
    Solvane::files::SystemCalls calls = Solvane::files::realSystemCalls();
    // The lambda has linkat's argument shape and fails with EPERM without touching the file
    // system.
    calls.link = [](int, const char*, int, const char*, int) {
        errno = EPERM;
        return -1;
    };
    Solvane::files::setSystemCallsForTests(refused ? &calls : nullptr);
}

}
