#include "game/SVGameData.h"

#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDir.h"

#include <OgreLog.h>
#include <OgreLogManager.h>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <sys/stat.h>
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
    writeFile(path(), "2147483000\n2147483000\n0\n0\n0\n0\n0\n0\n0\n0\n");
    data->load();
    data->score = 1000;
    data->saveResult(0);
    EXPECT_EQ(data->totalScore[0], INT_MAX);
    EXPECT_EQ(data->bestScore[0], 2147483000);
}

TEST_F(GameDataTest, FailedWriteKeepsTheOldFileAndTheNewValuesInMemory) {
    const std::string old = "100\n100\n0\n0\n0\n0\n0\n0\n0\n0\n";
    writeFile(path(), old);
    data->load();

    // A folder where the file should be cannot be replaced.
    const std::string folderPath = scratch.file("folder");
    std::filesystem::create_directory(folderPath);
    SVGameData::setSaveFilePath(folderPath);
    data->score = 50;
    data->saveResult(0);
    EXPECT_TRUE(std::filesystem::is_directory(folderPath));
    EXPECT_EQ(data->totalScore[0], 150);

    // A folder that cannot be written to keeps its save file as it was.
    if (geteuid() != 0) {
        SVGameData::setSaveFilePath(path());
        chmod(scratch.path().c_str(), 0555);
        data->score = 500;
        data->saveResult(0);
        chmod(scratch.path().c_str(), 0755);
        EXPECT_EQ(readFile(path()), old);
        EXPECT_EQ(data->bestScore[0], 500);
    }
}

TEST_F(GameDataTest, FullDiskKeepsTheOldFile) {
    // /dev/full accepts the open and fails every write, as a full disk does.
    if (!TestSupport::fileExists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    SVGameData::setSaveFilePath(path());
    const std::string old = "1\n1\n0\n0\n0\n0\n0\n0\n0\n0\n";
    writeFile(path(), old);
    data->load();
    std::filesystem::create_symlink("/dev/full", path() + ".tmp");
    data->score = 9;
    data->saveResult(0);
    EXPECT_EQ(readFile(path()), old);
    EXPECT_EQ(data->totalScore[0], 10);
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
         "Could not save the scores to \"" + save + "\": creating \"" + save + ".tmp\" failed (Is a directory)"},
        {"save file", "save.dat",
         "Could not save the scores to \"" + save + "\": renaming \"" + save + ".tmp\" to \"" + save +
             "\" failed (Is a directory)"},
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
        // The temporary file of a failed rename is not left behind.
        if (std::string(c.blocked) == "save.dat") {
            EXPECT_FALSE(std::filesystem::exists(path() + ".tmp"));
        }
        std::filesystem::remove_all(scratch.file(c.blocked));
    }
}

TEST_F(GameDataTest, StageOutsideTheTableChangesNothing) {
    data->score = 10;
    data->saveResult(5);
    data->saveResult(-1);
    for (int i = 0; i < SVGameData::kStageCount; ++i)
        EXPECT_EQ(data->totalScore[i], 0);
}

}
