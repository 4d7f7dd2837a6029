#include "game/SVGameData.h"

#include "game/files/RecordFile.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDir.h"

#include <OgreLog.h>
#include <OgreLogManager.h>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using Solvane::SVGameData;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        SVGameData::setSaveFilePath(scratch.file("save.dat"));
        data = SVGameData::getSingleton();
        data->reset();
    }
    void TearDown() override { SVGameData::setSaveFilePath("save.dat"); }

    void fill(int value) {
        for (int i = 0; i < SVGameData::kStageCount; ++i) {
            data->bestScore[i] = value;
            data->totalScore[i] = value;
        }
    }
    std::string path() const { return scratch.file("save.dat"); }

    TestSupport::ScratchDir scratch;
    SVGameData* data = nullptr;
};

TEST_F(GameDataTest, SingletonIsCreatedOnceAndStartsEmpty) {
    EXPECT_EQ(SVGameData::getSingleton(), SVGameData::getSingletonPtr());
    EXPECT_EQ(data->nextListener, nullptr);
    EXPECT_FALSE(data->highQuality);
    for (int i = 0; i < SVGameData::kStageCount; ++i) {
        EXPECT_EQ(data->bestScore[i], 0);
        EXPECT_EQ(data->totalScore[i], 0);
    }
}

TEST_F(GameDataTest, LoadReadsWhatItCanAndKeepsTheRest) {
    // Before each load every value is 7; the file decides what changes.
    struct Case {
        const char* name;
        bool present;      // false: no file at all
        std::string file;
        int expected[10];  // best0 total0 best1 total1 ...
    };
    const Case cases[] = {
        {"missing file reads as zeros", false, "", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"full file", true, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"one value", true, "5\n", {5, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"empty file", true, "", {7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"carriage returns", true, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"any white space", true, "  1 2\t3\n\n4 5 6 7 8 9 10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"negative values", true, "-5\n-1\n0\n0\n0\n0\n0\n0\n0\n0\n", {-5, -1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"garbled third value", true, "10\n20\nabc\n40\n", {10, 20, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"trailing junk in a value", true, "10\n20x\n30\n", {10, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"value out of range", true, "10\n99999999999\n30\n", {10, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"NUL after a value", true, std::string("10\n20\0\n30\n", 10), {10, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"token longer than any int", true, "10\n" + std::string(100000, '1') + "\n30\n", {10, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path());
        if (c.present)
            writeFile(path(), c.file);
        fill(7);
        data->score = 99;
        data->energyChain = 3;
        data->playTime = 12;
        data->energyChainTime = 4;
        data->load();
        EXPECT_EQ(data->score, 0);
        EXPECT_EQ(data->energyChain, 0);
        EXPECT_EQ(data->playTime, 0);
        EXPECT_EQ(data->energyChainTime, 0);
        for (int i = 0; i < SVGameData::kStageCount; ++i) {
            EXPECT_EQ(data->bestScore[i], c.expected[2 * i]) << "best of stage " << i;
            EXPECT_EQ(data->totalScore[i], c.expected[2 * i + 1]) << "total of stage " << i;
        }
    }
}

TEST_F(GameDataTest, TwoPlaysWriteExactBytes) {
    data->score = 1200;
    data->saveResult(0);
    EXPECT_EQ(readFile(path()), "1200\n1200\n0\n0\n0\n0\n0\n0\n0\n0\n");
    EXPECT_EQ(data->score, 1200) << "the score stays until the next load";

    data->load();
    data->score = 800;
    data->saveResult(0);
    EXPECT_EQ(readFile(path()), "1200\n2000\n0\n0\n0\n0\n0\n0\n0\n0\n");

    data->load();
    data->score = 0;
    data->saveResult(4);
    EXPECT_EQ(readFile(path()), "1200\n2000\n0\n0\n0\n0\n0\n0\n0\n0\n");
    EXPECT_FALSE(TestSupport::fileExists(path() + ".tmp"));
}

TEST_F(GameDataTest, CarriageReturnFileIsWrittenBackWithLineFeeds) {
    writeFile(path(), "5\r\n6\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
    data->load();
    data->score = 3;
    data->saveResult(1);
    EXPECT_EQ(readFile(path()), "5\n6\n3\n3\n0\n0\n0\n0\n0\n0\n");
}

TEST_F(GameDataTest, TotalsSaturateInsteadOfOverflowing) {
    // INT_MAX is 2147483647: 647 more reaches it exactly.
    struct Case {
        int score;
        int total;
    };
    const Case cases[] = {{646, INT_MAX - 1}, {647, INT_MAX}, {648, INT_MAX}, {1000, INT_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        writeFile(path(), "2147483000\n2147483000\n0\n0\n0\n0\n0\n0\n0\n0\n");
        data->load();
        data->score = c.score;
        data->saveResult(0);
        EXPECT_EQ(data->totalScore[0], c.total);
        EXPECT_EQ(data->bestScore[0], 2147483000);
        EXPECT_EQ(readFile(path()), "2147483000\n" + std::to_string(c.total) + "\n0\n0\n0\n0\n0\n0\n0\n0\n");
    }
}

TEST_F(GameDataTest, FailedSaveIsLoggedOnceWithThePaths) {
    TestSupport::HeadlessOgre::get();
    struct Case {
        const char* name;
        const char* blocked;  // a folder in the way
        std::string message;
    };
    const std::string save = path();
    const Case cases[] = {
        {"temporary file", "save.dat.tmp",
         "Could not save the scores to \"" + save + "\": creating \"" + save +
             ".tmp\" failed (Is a directory); the scores of this play are kept in memory until a later save"},
        // A folder that took the file's place after it was read is not saved over.
        {"save file", "save.dat",
         "The scores of this play are kept in memory only: \"" + save + "\" could not be read (Is a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path());
        std::filesystem::remove_all(path() + ".tmp");
        data->reset();
        std::filesystem::create_directory(scratch.file(c.blocked));
        TestSupport::LogCapture log;
        data->score = 70;
        data->saveResult(2);
        EXPECT_EQ(log.countContaining(c.message), 1) << (log.lines.empty() ? "" : log.lines.back());
        EXPECT_EQ(data->bestScore[2], 70);
        EXPECT_TRUE(std::filesystem::is_directory(scratch.file(c.blocked)));
        std::filesystem::remove_all(scratch.file(c.blocked));
    }
}

mode_t modeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

const char* const kTenValues = "100\n200\n300\n400\n500\n600\n700\n800\n900\n1000\n";

TEST_F(GameDataTest, RecordThatCannotBeReadStaysInMemoryAndTheFileAsItWas) {
    TestSupport::HeadlessOgre::get();
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"link to itself", [](const std::string& p) { std::filesystem::create_symlink("save.dat", p); },
         "Too many levels of symbolic links"},
        {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "Is a directory"},
        // Opening a pipe to read would wait for a writer that never comes.
        {"pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "it is not a regular file"},
        // As root, replacing it would replace the device.
        {"link to a device", [](const std::string& p) { std::filesystem::create_symlink("/dev/null", p); },
         "it is not a regular file"},
        // A regular file whose every read fails: what a failing disk gives, not a short file.
        {"read that fails partway", [](const std::string& p) { std::filesystem::create_symlink("/proc/self/mem", p); },
         "Input/output error"},
    };
    // Root reads a file whatever its mode.
    if (geteuid() != 0)
        cases.push_back({"no rights",
                         [](const std::string& p) {
                             writeFile(p, kTenValues);
                             chmod(p.c_str(), 0);
                         },
                         "Permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path());
        data->reset();
        fill(7);
        c.make(path());
        TestSupport::LogCapture log;
        data->load();
        EXPECT_EQ(log.countContaining("Could not read the scores from \"" + path() + "\" (" + c.reason +
                                      "): they are kept in memory only"),
                  1)
            << log.text();
        EXPECT_EQ(data->bestScore[0], 7) << "the record keeps what it held";

        data->score = 50;
        data->saveResult(0);
        EXPECT_EQ(data->bestScore[0], 50);
        EXPECT_EQ(data->totalScore[0], 57);
        EXPECT_EQ(log.countContaining("The scores of this play are kept in memory only: \"" + path() +
                                      "\" could not be read (" + c.reason + ")"),
                  1)
            << log.text();

        // Even once the file reads again, this process neither re-reads nor writes it.
        std::filesystem::remove_all(path());
        writeFile(path(), kTenValues);
        data->load();
        EXPECT_EQ(data->score, 0);
        EXPECT_EQ(data->totalScore[0], 57);
        data->score = 1;
        data->saveResult(1);
        EXPECT_EQ(readFile(path()), kTenValues);
        EXPECT_EQ(data->totalScore[1], 8);
        EXPECT_FALSE(std::filesystem::exists(path() + ".tmp"));
        EXPECT_FALSE(std::filesystem::exists(path() + ".bad"));
    }
    std::filesystem::remove_all(path());
    data->reset();
}

TEST_F(GameDataTest, ReadOnlyRecordIsNotSavedUntilItsOwnerAllowsIt) {
    TestSupport::HeadlessOgre::get();
    writeFile(path(), kTenValues);
    chmod(path().c_str(), 0444);
    data->load();
    TestSupport::LogCapture log;
    data->score = 5000;
    data->saveResult(0);
    EXPECT_EQ(log.countContaining("The scores of this play are kept in memory only: \"" + path() + "\" is read-only"),
              1)
        << log.text();
    EXPECT_EQ(readFile(path()), kTenValues);
    EXPECT_EQ(modeOf(path()), 0444u);

    // The refused play stays in memory across loads, and adds up with the next one.
    data->load();
    EXPECT_EQ(data->score, 0);
    EXPECT_EQ(data->bestScore[0], 5000);
    data->score = 10;
    data->saveResult(0);
    EXPECT_EQ(readFile(path()), kTenValues);
    EXPECT_EQ(data->totalScore[0], 5210);

    // Writable again: the next save writes everything memory holds, and loads read the file again.
    chmod(path().c_str(), 0644);
    data->load();
    data->score = 0;
    data->saveResult(4);
    EXPECT_EQ(readFile(path()), "5000\n5210\n300\n400\n500\n600\n700\n800\n900\n1000\n");
    writeFile(path(), "1\n2\n");
    data->load();
    EXPECT_EQ(data->bestScore[0], 1);
}

TEST_F(GameDataTest, SaveKeepsTheFileModeAndWritesThroughLinks) {
    struct Case {
        const char* name;
        const char* link;    // what "save.dat" points to; nullptr: it is the file itself
        const char* target;  // the file written, from the scratch folder
        bool targetExists;
        mode_t mode;
    };
    const std::string absolute = scratch.file("records/absolute.dat");
    const Case cases[] = {
        {"private file", nullptr, "save.dat", true, 0600},
        {"group-readable file", nullptr, "save.dat", true, 0640},
        {"relative link into a folder", "records/real.dat", "records/real.dat", true, 0600},
        {"absolute link", absolute.c_str(), "records/absolute.dat", true, 0664},
        {"chain of links", "chain", "records/real.dat", true, 0640},
        {"link to a file not made yet", "records/new.dat", "records/new.dat", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path());
        std::filesystem::remove_all(scratch.file("records"));
        std::filesystem::remove_all(scratch.file("chain"));
        std::filesystem::create_directory(scratch.file("records"));
        const std::string target = scratch.file(c.target);
        if (c.targetExists) {
            writeFile(target, kTenValues);
            chmod(target.c_str(), c.mode);
        }
        if (c.link)
            std::filesystem::create_symlink(c.link, path());
        if (c.link && std::string(c.link) == "chain")
            std::filesystem::create_symlink("records/real.dat", scratch.file("chain"));
        data->reset();
        data->score = 7;
        data->saveResult(2);
        if (c.targetExists) {
            EXPECT_EQ(readFile(target), "100\n200\n300\n400\n500\n607\n700\n800\n900\n1000\n");
            EXPECT_EQ(modeOf(target), c.mode);
        } else {
            EXPECT_EQ(readFile(target), "0\n0\n0\n0\n7\n7\n0\n0\n0\n0\n");
        }
        if (c.link) {
            EXPECT_TRUE(std::filesystem::is_symlink(path()));
            EXPECT_EQ(std::filesystem::read_symlink(path()), c.link);
        }
        EXPECT_FALSE(std::filesystem::exists(path() + ".tmp"));
        EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
    }
}

int refuseHardLink(const char*, const char*) {
    errno = EPERM;
    return -1;
}

TEST_F(GameDataTest, FileThatDidNotReadWholeIsKeptBeforeItsFirstRewrite) {
    const long kBound = Solvane::files::kMaxRecordBytes;
    TestSupport::HeadlessOgre::get();
    struct Case {
        const char* name;
        std::string file;
        const char* saved;  // after a play of 30 points on stage 0
        int line;           // 0: no copy is kept
    };
    const std::string nines = "200000\n200000\n200000\n200000\n200000\n200000\n200000\n200000\n200000\n";
    const Case cases[] = {
        {"bad best line", "abc\n" + nines, "30\n30\n0\n0\n0\n0\n0\n0\n0\n0\n", 1},
        {"bad total line", "200000\n12abc\n" + nines.substr(7 * 1), "200000\n30\n0\n0\n0\n0\n0\n0\n0\n0\n", 2},
        {"hexadecimal", "5\n6\n7\n8\n0x10\n" + nines, "30\n36\n7\n8\n0\n0\n0\n0\n0\n0\n", 5},
        {"too large for an int", "5\n6\n7\n8\n9\n10\n11\n12\n13\n2147483648\n", "30\n36\n7\n8\n9\n10\n11\n12\n13\n0\n",
         10},
        {"NUL", std::string("5\n6\0\n", 5), "30\n30\n0\n0\n0\n0\n0\n0\n0\n0\n", 2},
        {"text after the ten values", std::string(kTenValues) + "\nnote\n",
         "100\n230\n300\n400\n500\n600\n700\n800\n900\n1000\n", 12},
        {"short file", "5\n6\n", "30\n36\n0\n0\n0\n0\n0\n0\n0\n0\n", 0},
        // Blank lines up to the longest record read, and one byte past it, which is not read
        // to its end: the bound falls on the line after the last line feed read.
        {"blank lines up to the bound", kTenValues + std::string(kBound - 41, '\n'),
         "100\n230\n300\n400\n500\n600\n700\n800\n900\n1000\n", 0},
        {"blank lines past the bound", kTenValues + std::string(kBound - 41 + 1, '\n'),
         "100\n230\n300\n400\n500\n600\n700\n800\n900\n1000\n", static_cast<int>(kBound - 41 + 10 + 1)},
        {"values past the bound", std::string(kBound, ' ') + kTenValues, "30\n30\n0\n0\n0\n0\n0\n0\n0\n0\n", 1},
    };
    // Kept by a second name for the same bytes, and by a copy where the file system refuses that.
    for (const bool linksRefused : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(linksRefused ? ", hard links refused" : ""));
        for (const char* name : {"save.dat", "save.dat.bad"})
            std::filesystem::remove_all(scratch.file(name));
        writeFile(path(), c.file);
        chmod(path().c_str(), 0640);
        struct stat before {};
        ASSERT_EQ(stat(path().c_str(), &before), 0);
        data->reset();
        TestSupport::LogCapture log;
        data->score = 30;
        if (linksRefused)
            Solvane::files::setHardLinkForTests(refuseHardLink);
        data->saveResult(0);
        Solvane::files::setHardLinkForTests(nullptr);
        EXPECT_EQ(readFile(path()), c.saved);
        if (c.line) {
            EXPECT_EQ(readFile(path() + ".bad"), c.file);
            EXPECT_EQ(modeOf(path() + ".bad"), 0640u);
            struct stat kept {};
            ASSERT_EQ(stat((path() + ".bad").c_str(), &kept), 0);
            EXPECT_EQ(kept.st_ino == before.st_ino, !linksRefused) << "the old file itself, or a copy";
            EXPECT_EQ(log.countContaining("\"" + path() + "\" could not be read from line " + std::to_string(c.line) +
                                          " on; its old bytes are kept in \"" + path() + ".bad\""),
                      1)
                << log.text();
        } else {
            EXPECT_FALSE(std::filesystem::exists(path() + ".bad"));
        }
        // The rewritten file reads whole: the next save keeps no copy of it.
        data->load();
        data->score = 0;
        data->saveResult(0);
        EXPECT_FALSE(std::filesystem::exists(path() + ".bad.2"));
    }
}

TEST_F(GameDataTest, EarlierKeptCopiesAreNeverOverwritten) {
    writeFile(path() + ".bad", "first");
    writeFile(path() + ".bad.2", "second");
    writeFile(path(), "x\n");
    data->load();
    data->saveResult(0);
    EXPECT_EQ(readFile(path() + ".bad"), "first");
    EXPECT_EQ(readFile(path() + ".bad.2"), "second");
    EXPECT_EQ(readFile(path() + ".bad.3"), "x\n");

    // Through a link the copy is kept beside the file the link points to.
    std::filesystem::remove(path());
    std::filesystem::create_directory(scratch.file("records"));
    writeFile(scratch.file("records/real.dat"), "1\n2\n3\nbad\n");
    std::filesystem::create_symlink("records/real.dat", path());
    data->load();
    data->saveResult(0);
    EXPECT_EQ(readFile(scratch.file("records/real.dat.bad")), "1\n2\n3\nbad\n");
    EXPECT_EQ(readFile(path()), "1\n2\n3\n0\n0\n0\n0\n0\n0\n0\n");
}

TEST_F(GameDataTest, StageOutsideTheTableChangesNothing) {
    data->score = 10;
    data->saveResult(5);
    data->saveResult(-1);
    for (int i = 0; i < SVGameData::kStageCount; ++i)
        EXPECT_EQ(data->totalScore[i], 0);
}


// A folder for the player's record: the account the child runs as owns it, so that only the
// rights a case sets stand in the way.
std::string playerFolder(const TestSupport::ScratchDir& scratch, mode_t mode = 0755) {
    const std::string dir = scratch.file("player");
    std::filesystem::create_directory(dir);
    chmod(scratch.path().c_str(), 0755);
    if (geteuid() == 0) {
        EXPECT_EQ(chown(dir.c_str(), TestSupport::kUnprivilegedAccount, TestSupport::kUnprivilegedAccount), 0);
    }
    chmod(dir.c_str(), mode);
    return dir;
}

void giveToPlayer(const std::string& path) {
    if (geteuid() == 0) {
        EXPECT_EQ(lchown(path.c_str(), TestSupport::kUnprivilegedAccount, TestSupport::kUnprivilegedAccount), 0);
    }
}

void expectChildPassed(int status) {
    if (status == TestSupport::kChildCannotRun)
        GTEST_SKIP() << "needs root for mounts and a change of account";
    EXPECT_EQ(status, 0) << "the child's failures are above";
}

const char* const kOldRecord = "100\n200\n0\n0\n0\n0\n0\n0\n0\n0\n";

// Runs `body` in a child process that is killed as it makes the system call `number`, as a
// game killed at that moment is; returns the signal that ended it (0: it was not killed).
int killedAtSystemCall(long number, const std::function<void()>& body) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(number), 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            _exit(2);
        body();
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// A save that fails for any reason keeps the play: the result's load after it, which re-reads
// the file, still shows it, and the first later save that gets through writes it.
TEST_F(GameDataTest, EveryFailedSaveKeepsThePlayUntilALaterSaveWritesIt) {
    TestSupport::HeadlessOgre::get();
    struct Case {
        const char* name;
        bool mounts;        // the set-up needs mounts of its own
        bool unprivileged;  // played as an ordinary user
        // Made with the test's rights; `dir` is the player's folder, and the record is
        // `dir`/save.dat.
        std::function<void(const std::string& dir)> block;
        const char* failedStep;  // the step that fails, "@" standing for the player's folder
        const char* why;
        // Undoes the block, as the player does (with the rights the play has).
        std::function<void(const std::string& dir)> cure;
        bool hasOld;  // kOldRecord was there before the play
    };
    const auto oldRecordIn = [](const std::string& file) {
        writeFile(file, kOldRecord);
        giveToPlayer(file);
    };
    const Case cases[] = {
        {"temporary name taken by a folder", false, false,
         [&](const std::string& d) {
             oldRecordIn(d + "/save.dat");
             std::filesystem::create_directory(d + "/save.dat.tmp");
         },
         "creating \"@save.dat.tmp\"", "Is a directory", [](const std::string& d) { rmdir((d + "/save.dat.tmp").c_str()); },
         true},
        {"link into a folder that is missing", false, false,
         [](const std::string& d) { std::filesystem::create_symlink("gone/save.dat", d + "/save.dat"); },
         "creating \"@gone/save.dat.tmp\"", "No such file or directory",
         [](const std::string& d) { std::filesystem::create_directory(d + "/gone"); }, false},
        {"a folder the player may not write", false, true,
         [](const std::string& d) { chmod(d.c_str(), 0555); }, "creating \"@save.dat.tmp\"", "Permission denied",
         [](const std::string& d) { chmod(d.c_str(), 0755); }, false},
        {"link into a folder the player may not write", false, true,
         [](const std::string& d) {
             std::filesystem::create_directory(d + "/records");
             giveToPlayer(d + "/records");
             chmod((d + "/records").c_str(), 0555);
             std::filesystem::create_symlink("records/real.dat", d + "/save.dat");
             giveToPlayer(d + "/save.dat");
         },
         "creating \"@records/real.dat.tmp\"", "Permission denied",
         [](const std::string& d) { chmod((d + "/records").c_str(), 0755); }, false},
        {"full disk", true, false,
         [&](const std::string& d) {
             ASSERT_TRUE(TestSupport::mountTinyDisk(d + "/disk", 16));
             oldRecordIn(d + "/disk/save.dat");
             TestSupport::fillDisk(d + "/disk");
             std::filesystem::create_symlink("disk/save.dat", d + "/save.dat");
         },
         "writing \"@disk/save.dat.tmp\"", "No space left on device",
         [](const std::string& d) { std::filesystem::remove(d + "/disk/filler"); }, true},
        {"read-only file system", true, false,
         [&](const std::string& d) {
             ASSERT_TRUE(TestSupport::mountTinyDisk(d + "/disk", 16));
             oldRecordIn(d + "/disk/save.dat");
             ASSERT_TRUE(TestSupport::remountReadOnly(d + "/disk"));
             std::filesystem::create_symlink("disk/save.dat", d + "/save.dat");
         },
         "creating \"@disk/save.dat.tmp\"", "Read-only file system",
         [](const std::string& d) { EXPECT_EQ(mount("none", (d + "/disk").c_str(), nullptr, MS_REMOUNT, nullptr), 0); },
         true},
        // A record that cannot be renamed over: a file mounted on it.
        {"rename refused", true, false,
         [&](const std::string& d) {
             oldRecordIn(d + "/save.dat");
             oldRecordIn(d + "/cover.dat");
             ASSERT_TRUE(TestSupport::mountFileOver(d + "/cover.dat", d + "/save.dat"));
         },
         "renaming \"@save.dat.tmp\" to \"@save.dat\"", "Device or resource busy",
         [](const std::string& d) { EXPECT_EQ(umount((d + "/save.dat").c_str()), 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(scratch.file("player"));
        const std::string dir = playerFolder(scratch);
        TestSupport::ChildOptions how;
        how.privateMounts = c.mounts;
        how.unprivileged = c.unprivileged;
        how.asRoot = [&] { c.block(dir); };
        const int status = TestSupport::runInChild(how, [&] {
            SVGameData::setSaveFilePath(dir + "/save.dat");
            data->reset();
            TestSupport::LogCapture log;
            data->score = 150;
            data->saveResult(0);
            const int total = c.hasOld ? 350 : 150;
            // The message names the files from the player's folder ("@").
            std::string step = c.failedStep;
            for (std::size_t at = step.find('@'); at != std::string::npos; at = step.find('@'))
                step.replace(at, 1, dir + "/");
            EXPECT_EQ(log.countContaining("Could not save the scores to \"" + dir + "/save.dat\": " + step + " failed (" +
                                          c.why + "); the scores of this play are kept in memory until a later save"),
                      1)
                << log.text();
            const std::string target = c.hasOld ? readFile(dir + "/save.dat") : "";
            EXPECT_EQ(target, c.hasOld ? kOldRecord : "") << "the old file stays as it was";
            // No temporary file is left behind (a folder in its way is not the game's to remove).
            for (const char* temp : {"/save.dat.tmp", "/disk/save.dat.tmp", "/records/real.dat.tmp"}) {
                std::error_code ec;
                if (!std::filesystem::is_directory(dir + temp, ec)) {
                    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir + temp))) << temp;
                }
            }
            EXPECT_EQ(data->waitingPlays(), 1);
            data->load();
            EXPECT_EQ(data->bestScore[0], 150);
            EXPECT_EQ(data->totalScore[0], total);

            c.cure(dir);
            data->load();
            EXPECT_EQ(data->totalScore[0], total);
            data->score = 0;
            data->saveResult(4);
            EXPECT_EQ(readFile(dir + "/save.dat"), "150\n" + std::to_string(total) + "\n0\n0\n0\n0\n0\n0\n0\n0\n");
            EXPECT_FALSE(std::filesystem::exists(dir + "/save.dat.tmp"));
        });
        expectChildPassed(status);
    }
}

// The file names only the player may write; their folder is closed to them.
TEST_F(GameDataTest, RecordThePlayerMayWriteInAFolderThePlayerMayNotIsRewrittenInPlace) {
    TestSupport::HeadlessOgre::get();
    const std::string dir = playerFolder(scratch);
    struct stat before {};
    TestSupport::ChildOptions how;
    how.unprivileged = true;
    how.asRoot = [&] {
        writeFile(dir + "/save.dat", kOldRecord);
        giveToPlayer(dir + "/save.dat");
        chmod((dir + "/save.dat").c_str(), 0640);
        ASSERT_EQ(stat((dir + "/save.dat").c_str(), &before), 0);
        // Not the player's folder: no ownership to change its rights back with.
        EXPECT_EQ(chown(dir.c_str(), 0, 0), 0);
        chmod(dir.c_str(), 0755);
    };
    expectChildPassed(TestSupport::runInChild(how, [&] {
        SVGameData::setSaveFilePath(dir + "/save.dat");
        data->reset();
        TestSupport::LogCapture log;
        data->score = 150;
        data->saveResult(0);
        EXPECT_EQ(readFile(dir + "/save.dat"), "150\n350\n0\n0\n0\n0\n0\n0\n0\n0\n");
        struct stat after {};
        ASSERT_EQ(stat((dir + "/save.dat").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, rewritten";
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        EXPECT_EQ(log.countContaining("Could not save"), 0) << log.text();
        // Shorter text than before leaves nothing of the old one behind it.
        const std::string longer = " 1000000\r\n 1000000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
        writeFile(dir + "/save.dat", longer);
        data->load();
        data->score = 0;
        data->saveResult(0);
        EXPECT_EQ(readFile(dir + "/save.dat"), "1000000\n1000000\n0\n0\n0\n0\n0\n0\n0\n0\n");

        // A rewrite stopped before the file is cut to its new length still reads whole, and
        // the next save can rewrite it again.
        writeFile(dir + "/save.dat", longer);
        data->load();
        EXPECT_EQ(killedAtSystemCall(SYS_ftruncate, [&] {
                      data->score = 5;
                      data->saveResult(1);
                  }),
                  SIGSYS);
        const std::string cut = readFile(dir + "/save.dat");
        EXPECT_EQ(cut, "1000000\n1000000\n5\n5\n0\n0\n0\n0\n0\n0\n" + std::string(longer.size() - 32, '\n'));
        data->load();
        EXPECT_EQ(data->totalScore[1], 5);
        data->score = 0;
        data->saveResult(4);
        EXPECT_EQ(readFile(dir + "/save.dat"), "1000000\n1000000\n5\n5\n0\n0\n0\n0\n0\n0\n");

        // A record that did not read whole is never rewritten there: its bytes could not be
        // kept beside it.
        writeFile(dir + "/save.dat", "12\nabc\n");
        data->load();
        data->score = 5;
        data->saveResult(1);
        EXPECT_EQ(readFile(dir + "/save.dat"), "12\nabc\n");
        EXPECT_EQ(log.countContaining("creating \"" + dir + "/save.dat.tmp\" failed (Permission denied)"), 1)
            << log.text();
        EXPECT_EQ(data->bestScore[1], 5);
    }));
}

// Another user's record, readable by the player but not writable, in a folder the player may
// write: left to its owner, the play kept in memory. Root saving it keeps its owner.
TEST_F(GameDataTest, AnotherUsersRecordIsNeitherReplacedNorGivenAway) {
    TestSupport::HeadlessOgre::get();
    if (geteuid() != 0)
        GTEST_SKIP() << "making another user's file needs root";
    const std::string dir = playerFolder(scratch);
    const std::string record = dir + "/save.dat";
    writeFile(record, kOldRecord);
    ASSERT_EQ(chown(record.c_str(), 0, 0), 0);
    chmod(record.c_str(), 0644);
    TestSupport::ChildOptions how;
    how.unprivileged = true;
    expectChildPassed(TestSupport::runInChild(how, [&] {
        SVGameData::setSaveFilePath(record);
        data->reset();
        TestSupport::LogCapture log;
        data->score = 150;
        data->saveResult(0);
        EXPECT_EQ(log.countContaining("The scores of this play are kept in memory only: \"" + record +
                                      "\" may not be written by this user (Permission denied)"),
                  1)
            << log.text();
        EXPECT_EQ(readFile(record), kOldRecord);
        struct stat st {};
        ASSERT_EQ(stat(record.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u);
        data->load();
        EXPECT_EQ(data->totalScore[0], 350);
    }));

    // Root rewrites the player's record as the player's.
    giveToPlayer(record);
    chmod(record.c_str(), 0640);
    SVGameData::setSaveFilePath(record);
    data->reset();
    data->score = 7;
    data->saveResult(0);
    EXPECT_EQ(readFile(record), "100\n207\n0\n0\n0\n0\n0\n0\n0\n0\n");
    struct stat st {};
    ASSERT_EQ(stat(record.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, TestSupport::kUnprivilegedAccount);
    EXPECT_EQ(st.st_gid, TestSupport::kUnprivilegedAccount);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A temporary name left behind (by a crash, or by someone else) is never written through.
TEST_F(GameDataTest, StaleTemporaryNameIsNeverFollowed) {
    struct Case {
        const char* name;
        std::function<void(const std::string& temp, const std::string& victim)> leave;
        bool victimExists;  // afterwards
    };
    const Case cases[] = {
        {"link to another file", [](const std::string& t, const std::string& v) { std::filesystem::create_symlink(v, t); },
         true},
        {"link to a file not there", [](const std::string& t, const std::string& v) {
             std::filesystem::remove(v);
             std::filesystem::create_symlink(v, t);
         }, false},
        {"hard link to another file",
         [](const std::string& t, const std::string& v) { std::filesystem::create_hard_link(v, t); }, true},
        {"left-over file", [](const std::string& t, const std::string&) { writeFile(t, "half a rec"); }, true},
    };
    const std::string victim = scratch.file("victim.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path() + ".tmp");
        writeFile(path(), kOldRecord);
        writeFile(victim, "not the record's");
        c.leave(path() + ".tmp", victim);
        data->reset();
        data->score = 1;
        data->saveResult(0);
        EXPECT_EQ(readFile(path()), "100\n201\n0\n0\n0\n0\n0\n0\n0\n0\n");
        EXPECT_EQ(std::filesystem::exists(victim), c.victimExists);
        if (c.victimExists) {
            EXPECT_EQ(readFile(victim), "not the record's");
        }
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path() + ".tmp")));
    }
}

// A huge damaged record is kept by a second name for the same bytes, not by copying them.
TEST_F(GameDataTest, HugeDamagedRecordIsKeptWithoutCopyingIt) {
    TestSupport::HeadlessOgre::get();
    const off_t size = off_t(1) << 30;
    writeFile(path(), "");
    ASSERT_EQ(truncate(path().c_str(), size), 0);
    struct stat before {};
    ASSERT_EQ(stat(path().c_str(), &before), 0);
    data->reset();
    data->score = 3;
    data->saveResult(0);
    EXPECT_EQ(readFile(path()), "3\n3\n0\n0\n0\n0\n0\n0\n0\n0\n");
    struct stat kept {};
    ASSERT_EQ(stat((path() + ".bad").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_ino, before.st_ino) << "the old file itself, by its new name";
    EXPECT_EQ(kept.st_size, size);
    EXPECT_LT(kept.st_blocks, 64) << "no bytes were written for it";
}

// Two games in one folder each record their own plays: a save reads the file again under the
// lock and adds its play to what it finds, and the game then holds what it wrote.
TEST_F(GameDataTest, TwoGamesInOneFolderBothCount) {
    TestSupport::HeadlessOgre::get();
    writeFile(path(), "-1\n1000\n-1\n0\n0\n0\n0\n0\n0\n0\n");
    data->reset();
    // The other game loaded the same file, plays Earth and ends first.
    TestSupport::ChildOptions how;
    expectChildPassed(TestSupport::runInChild(how, [&] {
        data->score = 40;
        data->saveResult(1);
    }));
    EXPECT_EQ(readFile(path()), "-1\n1000\n40\n40\n0\n0\n0\n0\n0\n0\n");
    // This one ends its play of Water after it.
    data->score = 0;
    data->saveResult(0);
    EXPECT_EQ(readFile(path()), "0\n1000\n40\n40\n0\n0\n0\n0\n0\n0\n");
    EXPECT_EQ(data->bestScore[1], 40);
    EXPECT_EQ(data->totalScore[1], 40);
    data->load();
    EXPECT_EQ(data->bestScore[0], 0);
    EXPECT_EQ(data->bestScore[1], 40);

    // Many games saving at the same moments lose none of their plays.
    writeFile(path(), kOldRecord);
    const int games = 4;
    const int plays = 25;
    std::vector<pid_t> children;
    for (int g = 0; g < games; ++g) {
        const pid_t pid = fork();
        if (pid == 0) {
            for (int p = 0; p < plays; ++p) {
                data->load();
                data->score = 1;
                data->saveResult(0);
            }
            // A save that waited too long for the others keeps its play for the next one; the
            // last play of each may need one more, as the game's end gives it.
            for (int tries = 0; data->waitingPlays() > 0 && tries < 100; ++tries)
                data->saveWaitingPlays();
            _exit(data->waitingPlays() == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(readFile(path()), "100\n" + std::to_string(200 + games * plays) + "\n0\n0\n0\n0\n0\n0\n0\n0\n");
}

// Another game stopped in its save (a slow disk, a stopped process) holds the lock longer than
// a save waits: this game's save writes nothing and removes nothing, not even the other's
// temporary file, and keeps its play for the first save that has the lock. A load reads
// without it.
TEST_F(GameDataTest, SaveRefusedTheLockWritesNothingAndKeepsThePlay) {
    TestSupport::HeadlessOgre::get();
    writeFile(path(), kOldRecord);
    data->reset();
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    const std::string theirs = "100\n205\n0\n0\n0\n0\n0\n0\n0\n0\n";
    std::fflush(stdout);
    const pid_t other = fork();
    if (other == 0) {
        // The other game: the lock, half of its save written, then a stop until told to go on.
        const int folder = open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY);
        if (folder < 0 || flock(folder, LOCK_EX) != 0)
            _exit(1);
        writeFile(path() + ".tmp", theirs.substr(0, 9));
        char go = 0;
        if (write(toParent[1], "l", 1) != 1 || read(toChild[0], &go, 1) != 1)
            _exit(1);
        writeFile(path() + ".tmp", theirs);
        if (rename((path() + ".tmp").c_str(), path().c_str()) != 0)
            _exit(1);
        _exit(0);
    }
    char locked = 0;
    ASSERT_EQ(read(toParent[0], &locked, 1), 1);

    TestSupport::LogCapture log;
    data->load();
    EXPECT_EQ(data->totalScore[0], 200) << "a load reads without the lock";
    data->score = 7;
    data->saveResult(0);
    EXPECT_EQ(log.countContaining("Could not lock the folder of \"" + path() +
                                  "\": another game is saving there; the scores of this play are kept in memory "
                                  "until a later save"),
              1)
        << log.text();
    EXPECT_EQ(readFile(path()), kOldRecord);
    EXPECT_EQ(readFile(path() + ".tmp"), theirs.substr(0, 9)) << "the other game's temporary file";
    EXPECT_EQ(data->totalScore[0], 207);
    EXPECT_EQ(data->waitingPlays(), 1);
    // Still held as the game ends: the play is said to be lost.
    data->saveWaitingPlays();
    EXPECT_EQ(log.countContaining("1 play was not saved to \"" + path() + "\" and is lost as the game ends"), 1)
        << log.text();

    ASSERT_EQ(write(toChild[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
        close(fd);
    EXPECT_EQ(readFile(path()), theirs);
    // Its play of 5 and this one's of 7, each counted once.
    data->saveWaitingPlays();
    EXPECT_EQ(readFile(path()), "100\n212\n0\n0\n0\n0\n0\n0\n0\n0\n");
    EXPECT_EQ(data->waitingPlays(), 0);
}

// As the game ends, the plays a failed save kept are tried once more; those that still cannot
// be saved are counted in the log.
TEST_F(GameDataTest, WaitingPlaysAreSavedOnceMoreAsTheGameEnds) {
    TestSupport::HeadlessOgre::get();
    struct Case {
        const char* name;
        int plays;
        bool cured;  // the fault is gone before the game ends
        std::string said;  // empty: nothing
    };
    const Case cases[] = {
        {"cured", 1, true, ""},
        {"still failing, one play", 1, false, "1 play was not saved to \"@\" and is lost as the game ends"},
        {"still failing, two plays", 2, false, "2 plays were not saved to \"@\" and are lost as the game ends"},
        {"no play waiting", 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path(), kOldRecord);
        data->reset();
        std::filesystem::create_directory(path() + ".tmp");
        for (int p = 0; p < c.plays; ++p) {
            data->load();
            data->score = 10;
            data->saveResult(0);
        }
        EXPECT_EQ(data->waitingPlays(), c.plays);
        if (c.cured)
            std::filesystem::remove(path() + ".tmp");
        TestSupport::LogCapture log;
        data->saveWaitingPlays();
        EXPECT_EQ(readFile(path()), c.cured ? "100\n210\n0\n0\n0\n0\n0\n0\n0\n0\n" : kOldRecord);
        std::string said = c.said;
        if (!said.empty())
            said.replace(said.find('@'), 1, path());
        EXPECT_EQ(log.countContaining(" lost as the game ends"), said.empty() ? 0 : 1) << log.text();
        if (!said.empty()) {
            EXPECT_EQ(log.countContaining(said), 1) << log.text();
        }
        std::filesystem::remove_all(path() + ".tmp");
    }
    // A record that could not be read is never written: its plays are counted as lost.
    std::filesystem::remove(path());
    std::filesystem::create_directory(path());
    data->reset();
    data->score = 10;
    data->saveResult(0);
    TestSupport::LogCapture log;
    data->saveWaitingPlays();
    EXPECT_EQ(log.countContaining("1 play was not saved to \"" + path() + "\""), 1) << log.text();
    std::filesystem::remove(path());
}

// A link is followed when the player owns it or the owner of its folder does; a link another
// user left in a folder not theirs is not, even by root, who could otherwise be led to replace
// any file: the record then cannot be read, and nothing is written anywhere.
TEST_F(GameDataTest, LinkIsFollowedOnlyWhenThePlayerOrItsFoldersOwnerOwnsIt) {
    TestSupport::HeadlessOgre::get();
    if (geteuid() != 0)
        GTEST_SKIP() << "links of other users need root";
    const unsigned player = TestSupport::kUnprivilegedAccount;
    struct Case {
        const char* name;
        bool playerPlays;  // otherwise root
        unsigned folderOwner;
        unsigned linkOwner;
        bool followed;
    };
    const Case cases[] = {
        {"root, another user's link in root's folder", false, 0, player, false},
        {"root, the folder owner's link", false, player, player, true},
        {"root, its own link", false, player, 0, true},
        {"player, the folder owner's link", true, 0, 0, true},
        {"player, its own link in another's folder", true, 0, player, true},
        {"player, another user's link in the player's folder", true, player, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(scratch.file("links"));
        std::filesystem::remove_all(scratch.file("records"));
        chmod(scratch.path().c_str(), 0755);
        const std::string links = scratch.file("links");
        const std::string records = scratch.file("records");
        std::filesystem::create_directory(links);
        std::filesystem::create_directory(records);
        ASSERT_EQ(chown(links.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(chown(records.c_str(), player, player), 0);
        writeFile(records + "/real.dat", kOldRecord);
        ASSERT_EQ(chown((records + "/real.dat").c_str(), player, player), 0);
        const std::string link = links + "/save.dat";
        std::filesystem::create_symlink("../records/real.dat", link);
        ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        TestSupport::ChildOptions how;
        how.unprivileged = c.playerPlays;
        expectChildPassed(TestSupport::runInChild(how, [&] {
            SVGameData::setSaveFilePath(link);
            TestSupport::LogCapture log;
            data->reset();
            data->score = 7;
            data->saveResult(0);
            EXPECT_EQ(readFile(records + "/real.dat"), c.followed ? "100\n207\n0\n0\n0\n0\n0\n0\n0\n0\n" : kOldRecord);
            EXPECT_EQ(log.countContaining("Could not read the scores from \"" + link + "\" (\"" + link +
                                          "\" is a link of another user's in a folder not theirs)"),
                      c.followed ? 0 : 1)
                << log.text();
            EXPECT_EQ(data->totalScore[0], c.followed ? 207 : 7);
            EXPECT_EQ(std::filesystem::directory_entry(records).exists() &&
                          std::distance(std::filesystem::directory_iterator(records), {}) == 1,
                      true)
                << "nothing beside the record";
            EXPECT_TRUE(std::filesystem::is_symlink(link));
        }));
    }
}

}
