// The record's rules: what a load reads and keeps, what a save merges, writes and says, and
// how the plays a failed save kept wait in memory until one gets through.
#include "game/SVGameData.h"

#include "tests/game/files/RecordFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using Solvane::SVGameData;
using TestSupport::readFile;
using TestSupport::writeFile;
using namespace RecordFixture;

namespace {

using GameDataTest = RecordTest;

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

TEST_F(GameDataTest, StageOutsideTheTableChangesNothing) {
    data->score = 10;
    data->saveResult(5);
    data->saveResult(-1);
    for (int i = 0; i < SVGameData::kStageCount; ++i)
        EXPECT_EQ(data->totalScore[i], 0);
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
            // A save that waited too long for the others keeps its play for the next one, and
            // the game's end saves what is left, as the game does once.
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

}
