// The record's file access: links followed or refused, the folder's lock, reading within the
// bound, and writing anew, in place or through the temporary file, whatever step fails.
#include "game/files/RecordFile.h"

#include "game/SVGameData.h"
#include "game/files/FileWriting.h"
#include "game/files/FolderLock.h"
#include "game/files/RecordPlace.h"
#include "game/files/SystemCalls.h"

#include "tests/game/files/RecordFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using Solvane::SVGameData;
using TestSupport::readFile;
using TestSupport::writeFile;
using namespace RecordFixture;

namespace {

using RecordFileTest = RecordTest;
using Solvane::files::FinishingCall;

// A failing disk as the calls that finish a write see it: `call` fails with EIO after doing
// its work, `times` times (-1: every time).
struct DiskFault {
    FinishingCall call = FinishingCall::Sync;
    int times = 0;
};
DiskFault plantedFault;

int failPlanted(FinishingCall call) {
    if (call != plantedFault.call || plantedFault.times == 0)
        return 0;
    if (plantedFault.times > 0)
        --plantedFault.times;
    return EIO;
}

void plantFault(FinishingCall call, int times) {
    plantedFault = {call, times};
    Solvane::files::setFinishingFaultForTests(failPlanted);
}

void clearFault() { Solvane::files::setFinishingFaultForTests(nullptr); }

// The record's system calls as a failing disk, a lost reply or an odd file system answer them.
struct PlantedCalls {
    enum class Rename { Real, FailsAfterItsWork, FailsBeforeIt };
    Rename rename = Rename::Real;
    // Reads fail once the save has written its first byte (the record is read whole before).
    bool readsFailAfterAWrite = false;
    // Writes that get through before every later one fails (-1: all do).
    int writesBeforeFailing = -1;
    int changeModeError = 0;  // 0: the system's answer
    bool linksRefused = false;
};
PlantedCalls planted;
bool plantedWrote = false;
// What the save did to the folder's names, and each flush of the folder, in order.
std::vector<std::string> folderEvents;

const Solvane::files::SystemCalls& real() { return Solvane::files::realSystemCalls(); }

void plantCalls(const PlantedCalls& calls) {
    planted = calls;
    plantedWrote = false;
    folderEvents.clear();
    static Solvane::files::SystemCalls stand;
    stand.read = [](int fd, void* buffer, size_t size) -> ssize_t {
        if (planted.readsFailAfterAWrite && plantedWrote) {
            errno = EIO;
            return -1;
        }
        return real().read(fd, buffer, size);
    };
    stand.write = [](int fd, const void* buffer, size_t size) -> ssize_t {
        plantedWrote = true;
        if (planted.writesBeforeFailing == 0) {
            errno = EIO;
            return -1;
        }
        if (planted.writesBeforeFailing > 0)
            --planted.writesBeforeFailing;
        return real().write(fd, buffer, size);
    };
    stand.changeMode = [](int fd, mode_t mode) {
        if (planted.changeModeError) {
            errno = planted.changeModeError;
            return -1;
        }
        return real().changeMode(fd, mode);
    };
    stand.link = [](int fromFolder, const char* from, int toFolder, const char* to, int flags) {
        folderEvents.push_back("link");
        if (planted.linksRefused) {
            errno = EPERM;
            return -1;
        }
        return real().link(fromFolder, from, toFolder, to, flags);
    };
    stand.rename = [](int fromFolder, const char* from, int toFolder, const char* to) {
        folderEvents.push_back("rename");
        if (planted.rename == PlantedCalls::Rename::FailsBeforeIt) {
            errno = EIO;
            return -1;
        }
        const int result = real().rename(fromFolder, from, toFolder, to);
        if (result == 0 && planted.rename == PlantedCalls::Rename::FailsAfterItsWork) {
            errno = EIO;
            return -1;
        }
        return result;
    };
    Solvane::files::setSystemCallsForTests(&stand);
}

void clearCalls() { Solvane::files::setSystemCallsForTests(nullptr); }

// Records each flush of the folder, failing it with `error` (0: its own answer).
int folderSyncError = 0;
void recordFolderSyncs(int error) {
    folderSyncError = error;
    Solvane::files::setFinishingFaultForTests([](FinishingCall call) {
        if (call != FinishingCall::SyncFolder)
            return 0;
        folderEvents.push_back("sync");
        return folderSyncError;
    });
}

// Another account than the player's, and root's.
const unsigned kThirdAccount = 12345;

TEST_F(RecordFileTest, SaveKeepsTheFileModeAndWritesThroughLinks) {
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

TEST_F(RecordFileTest, FileThatDidNotReadWholeIsKeptBeforeItsFirstRewrite) {
    const long kBound = Solvane::files::kMaxRecordBytes;
    TestSupport::HeadlessOgre::get();
    struct Case {
        const char* name;
        std::string file;
        const char* saved;  // after a play of 30 points on stage 0
        int line;           // 0: no copy is kept
    };
    const std::string nines = "200000\n200000\n200000\n200000\n200000\n200000\n200000\n200000\n200000\n";
    const auto repeated = [](const std::string& part, long times) {
        std::string all;
        for (long i = 0; i < times; ++i)
            all += part;
        return all;
    };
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
        // The bound falls inside the tenth value, "5000000": its first bytes are not a value.
        {"a value across the bound", nines + std::string(kBound - 3 - nines.size(), ' ') + "5000000\n",
         "200000\n200030\n200000\n200000\n200000\n200000\n200000\n200000\n200000\n0\n", 10},
        // The tenth value ends on the bound's last byte: it is whole, and read.
        {"a value that ends at the bound", nines + std::string(kBound - 7 - nines.size(), ' ') + "5000000\n",
         "200000\n200030\n200000\n200000\n200000\n200000\n200000\n200000\n200000\n5000000\n", 10},
        // The lines are counted by their line feeds alone: the 41 bytes of the values hold 10,
        // and each "\r\n" after them one.
        {"carriage returns past the bound", kTenValues + repeated("\r\n", kBound),
         "100\n230\n300\n400\n500\n600\n700\n800\n900\n1000\n", static_cast<int>(10 + (kBound - 41) / 2 + 1)},
        // Exactly the bound is not too long to copy.
        {"damaged, exactly the bound", "abc\n" + std::string(kBound - 4, '\n'), "30\n30\n0\n0\n0\n0\n0\n0\n0\n0\n", 1},
    };
    // Kept by a second name for the same bytes, and by a copy where the file system refuses
    // that; a file past the bound, too long to copy, is moved aside.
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
        refuseHardLinks(linksRefused);
        data->saveResult(0);
        refuseHardLinks(false);
        EXPECT_EQ(readFile(path()), c.saved);
        if (c.line) {
            EXPECT_EQ(readFile(path() + ".bad"), c.file);
            EXPECT_EQ(modeOf(path() + ".bad"), 0640u);
            struct stat kept {};
            ASSERT_EQ(stat((path() + ".bad").c_str(), &kept), 0);
            const bool sameFile = !linksRefused || c.file.size() > static_cast<std::size_t>(kBound);
            EXPECT_EQ(kept.st_ino == before.st_ino, sameFile) << "the old file itself, or a copy";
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

TEST_F(RecordFileTest, EarlierKeptCopiesAreNeverOverwritten) {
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

// A save that fails for any reason keeps the play: the result's load after it, which re-reads
// the file, still shows it, and the first later save that gets through writes it.
TEST_F(RecordFileTest, EveryFailedSaveKeepsThePlayUntilALaterSaveWritesIt) {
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
        // A disk that fails as the temporary file is flushed or closed: the record is as it was.
        {"flush of the temporary file fails", false, false,
         [&](const std::string& d) {
             oldRecordIn(d + "/save.dat");
             plantFault(FinishingCall::Sync, -1);
         },
         "writing \"@save.dat.tmp\"", "Input/output error", [](const std::string&) { clearFault(); }, true},
        {"close of the temporary file fails", false, false,
         [&](const std::string& d) {
             oldRecordIn(d + "/save.dat");
             plantFault(FinishingCall::Close, -1);
         },
         "writing \"@save.dat.tmp\"", "Input/output error", [](const std::string&) { clearFault(); }, true},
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
TEST_F(RecordFileTest, RecordThePlayerMayWriteInAFolderThePlayerMayNotIsRewrittenInPlace) {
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

// A rewrite in place whose flush, cut or close fails after the text is written: the file holds
// the play, which then counts as saved, and never once more as the game ends. A write that
// the file-size limit cuts short puts the old bytes back, and the play waits for a later save.
TEST_F(RecordFileTest, InPlaceRewriteThatFailsAfterItsWriteCountsThePlayOnce) {
    TestSupport::HeadlessOgre::get();
    const std::string dir = playerFolder(scratch);
    const std::string record = dir + "/save.dat";
    // Air's total of 3000000, with line ends longer than those written back. The calls fail
    // as a failing disk's do: after doing their work, or some of it.
    const std::string longer = "0\r\n0\r\n0\r\n0\r\n0\r\n3000000\r\n0\r\n0\r\n0\r\n0\r\n";
    const std::string shorter = "0\n0\n0\n0\n0\n3000000\n0\n0\n0\n0\n";
    const std::string text = "0\n0\n0\n0\n20\n3000020\n0\n0\n0\n0\n";
    struct Case {
        const char* name;
        FinishingCall call;
        int times;
        std::string old;
        bool limited;  // writes past the old length are refused (a file-size limit)
        // What the file holds after the failure; empty: the old bytes.
        std::string after;
    };
    const std::string padded = text + std::string(longer.size() - text.size(), '\n');
    const Case cases[] = {
        // The new bytes are flushed before the file is cut: a failed flush leaves them uncut.
        {"flush fails once", FinishingCall::Sync, 1, longer, false, padded},
        {"flush fails every time", FinishingCall::Sync, -1, longer, false, padded},
        {"cut fails", FinishingCall::Truncate, -1, longer, false, text},
        {"close fails", FinishingCall::Close, -1, longer, false, text},
        {"the file-size limit cuts the write", FinishingCall::Sync, 0, shorter, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::ChildOptions how;
        how.unprivileged = true;
        how.asRoot = [&] {
            writeFile(record, c.old);
            giveToPlayer(record);
            // Not the player's folder: the record can only be rewritten in place.
            EXPECT_EQ(chown(dir.c_str(), 0, 0), 0);
            chmod(dir.c_str(), 0755);
        };
        expectChildPassed(TestSupport::runInChild(how, [&] {
            SVGameData::setSaveFilePath(record);
            data->reset();
            TestSupport::LogCapture log;
            plantFault(c.call, c.times);
            struct rlimit unlimited {};
            getrlimit(RLIMIT_FSIZE, &unlimited);
            if (c.limited) {
                signal(SIGXFSZ, SIG_IGN);
                struct rlimit limit = unlimited;
                limit.rlim_cur = c.old.size();
                ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
            }
            data->score = 20;
            data->saveResult(2);
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &unlimited), 0);
            if (c.after.empty()) {
                EXPECT_EQ(readFile(record), c.old) << "the old bytes are back";
                EXPECT_EQ(log.countContaining("Could not save the scores to \"" + record + "\": rewriting in place \"" +
                                              record + "\" failed (File too large); the scores of this play are kept "
                                              "in memory until a later save"),
                          1)
                    << log.text();
                EXPECT_EQ(data->waitingPlays(), 1);
            } else {
                EXPECT_EQ(readFile(record), c.after);
                EXPECT_EQ(log.countContaining("The scores of this play are in \"" + record +
                                              "\", but finishing its rewrite failed (Input/output error): they may "
                                              "not be on the disk yet"),
                          1)
                    << log.text();
                EXPECT_EQ(log.countContaining("Could not save"), 0) << log.text();
                EXPECT_EQ(data->waitingPlays(), 0);
            }
            // As the game ends, and at the next play: the play of 20 is in the file once.
            data->saveWaitingPlays();
            clearFault();
            data->load();
            data->score = 0;
            data->saveResult(4);
            EXPECT_EQ(readFile(record), text);
            EXPECT_EQ(log.countContaining("lost as the game ends"), 0) << log.text();
        }));
    }
}

// The files layer on its own: for each step that fails, the outcome it gives (the step, the
// error, how the save went, whether the record holds the text) and what the record, its
// temporary name and its copy name hold afterwards.
TEST_F(RecordFileTest, WriteRecordSaysWhichStepFailedAndWhatTheRecordHolds) {
    using Solvane::files::SaveOutcome;
    using Solvane::files::SaveStep;
    using Solvane::rules::SaveRefusal;
    using Solvane::rules::SaveWay;
    using Rename = PlantedCalls::Rename;
    const std::string damaged = "1\n2\nabc\n";
    const std::string text = "9\n9\n0\n0\n0\n0\n0\n0\n0\n0\n";
    struct Case {
        const char* name;
        std::string old;  // empty: no record yet
        mode_t mode;
        bool keepOld;
        PlantedCalls calls;
        DiskFault fault;         // of a finishing call, none when `times` is 0
        bool temporaryIsFolder;  // the player's own folder holds the temporary name
        bool written;
        SaveStep step;
        int error;
        SaveWay way;
        SaveRefusal refusal;
        int unfinished;
        bool holdsText;  // else the record holds its old bytes (or is still missing)
        bool copyKept;
    };
    const PlantedCalls real;
    PlantedCalls linksRefusedModesFail;
    linksRefusedModesFail.linksRefused = true;
    linksRefusedModesFail.changeModeError = EIO;
    const DiskFault none{FinishingCall::Sync, 0};
    const Case cases[] = {
        {"written anew", kOldRecord, 0644, false, real, none, false, true, SaveStep::Creating, 0, SaveWay::Anew,
         SaveRefusal::None, 0, true, false},
        {"no record yet", "", 0644, false, real, none, false, true, SaveStep::Creating, 0, SaveWay::Anew,
         SaveRefusal::None, 0, true, false},
        {"damaged record kept", damaged, 0644, true, real, none, false, true, SaveStep::Creating, 0, SaveWay::Anew,
         SaveRefusal::None, 0, true, true},
        {"read-only", kOldRecord, 0444, false, real, none, false, false, SaveStep::Creating, 0, SaveWay::Refused,
         SaveRefusal::ReadOnly, 0, false, false},
        {"creating", kOldRecord, 0644, false, real, none, true, false, SaveStep::Creating, EISDIR, SaveWay::Refused,
         SaveRefusal::Blocked, 0, false, false},
        {"writing: the flush fails", kOldRecord, 0644, false, real, {FinishingCall::Sync, -1}, false, false,
         SaveStep::Writing, EIO, SaveWay::Anew, SaveRefusal::None, 0, false, false},
        {"writing: the close fails", kOldRecord, 0644, false, real, {FinishingCall::Close, -1}, false, false,
         SaveStep::Writing, EIO, SaveWay::Anew, SaveRefusal::None, 0, false, false},
        {"copying", damaged, 0644, true, linksRefusedModesFail, none, false, false, SaveStep::Copying, EIO,
         SaveWay::Anew, SaveRefusal::None, 0, false, false},
        {"copying: the folder's flush fails", damaged, 0644, true, real, {FinishingCall::SyncFolder, -1}, false, false,
         SaveStep::Copying, EIO, SaveWay::Anew, SaveRefusal::None, 0, false, false},
        {"renaming, before its work", damaged, 0644, true, {Rename::FailsBeforeIt}, none, false, false,
         SaveStep::Renaming, EIO, SaveWay::Anew, SaveRefusal::None, 0, false, false},
        {"renaming, after its work", damaged, 0644, true, {Rename::FailsAfterItsWork}, none, false, true,
         SaveStep::Creating, 0, SaveWay::Anew, SaveRefusal::None, EIO, true, true},
        {"the folder's flush after the rename", kOldRecord, 0644, false, real, {FinishingCall::SyncFolder, -1}, false,
         true, SaveStep::Creating, 0, SaveWay::Anew, SaveRefusal::None, EIO, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"save.dat", "save.dat.tmp", "save.dat.bad"})
            std::filesystem::remove_all(scratch.file(name));
        if (!c.old.empty()) {
            writeFile(path(), c.old);
            chmod(path().c_str(), c.mode);
        }
        if (c.temporaryIsFolder)
            std::filesystem::create_directory(path() + ".tmp");
        Solvane::files::RecordPlace place;
        std::string why;
        ASSERT_TRUE(Solvane::files::followLinks(path(), place, why)) << why;
        const Solvane::files::FolderLock lock(place, true, std::chrono::milliseconds(0));
        ASSERT_TRUE(lock.held());
        int values[10];
        const Solvane::files::RecordRead read = Solvane::files::readRecord(place, values, 10);
        const bool exists = read.state == Solvane::files::RecordRead::State::Read;
        ASSERT_EQ(exists, !c.old.empty());
        plantCalls(c.calls);
        if (c.fault.times)
            plantFault(c.fault.call, c.fault.times);
        const SaveOutcome outcome = Solvane::files::writeRecord(place, lock, text, exists ? &read : nullptr, c.keepOld);
        clearCalls();
        clearFault();
        EXPECT_EQ(outcome.written(), c.written);
        EXPECT_EQ(outcome.step, c.step);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.way, c.way);
        EXPECT_EQ(outcome.refusal, c.refusal);
        EXPECT_EQ(outcome.unfinishedError, c.unfinished);
        EXPECT_FALSE(outcome.unknown);
        if (c.holdsText) {
            EXPECT_EQ(readFile(path()), text);
        } else if (c.old.empty()) {
            EXPECT_FALSE(std::filesystem::exists(path()));
        } else {
            EXPECT_EQ(readFile(path()), c.old);
        }
        EXPECT_EQ(std::filesystem::exists(path() + ".tmp"), c.temporaryIsFolder);
        EXPECT_EQ(std::filesystem::exists(path() + ".bad"), c.copyKept);
        if (c.copyKept) {
            EXPECT_EQ(readFile(path() + ".bad"), c.old);
            EXPECT_EQ(outcome.copy, path() + ".bad");
        }
    }
}

// A step of a save that may have written reports an error: a rename whose reply was lost, or a
// rewrite in place whose flush, read-back and put-back all fail. Whatever the record then holds,
// the play is counted once: as saved when the record holds its text, as waiting otherwise, and
// a later play and the game's end add nothing more.
TEST_F(RecordFileTest, SaveWhoseOutcomeIsUnknownCountsEachPlayOnce) {
    TestSupport::HeadlessOgre::get();
    const std::string dir = playerFolder(scratch);
    const std::string record = dir + "/save.dat";
    // Air's total of 3000000, with line ends longer than those written back.
    const std::string old = "0\r\n0\r\n0\r\n0\r\n0\r\n3000000\r\n0\r\n0\r\n0\r\n0\r\n";
    const std::string text = "0\n0\n0\n0\n20\n3000020\n0\n0\n0\n0\n";
    const std::string padded = text + std::string(old.size() - text.size(), '\n');
    using Rename = PlantedCalls::Rename;
    struct Case {
        const char* name;
        bool inPlace;  // the folder is closed to the player
        PlantedCalls calls;
        int syncFailures;  // of the file's flushes, from the first (-1: all)
        std::string after;  // what the record holds after the failing save
        bool saved;         // the play counts as saved at once
        std::string said;
    };
    const Case cases[] = {
        {"the rename reports an error after doing its work", false, {Rename::FailsAfterItsWork}, 0, text, true,
         "The scores of this play are in \"" + record +
             "\", but finishing its rewrite failed (Input/output error): they may not be on the disk yet"},
        {"the rename fails before doing its work", false, {Rename::FailsBeforeIt}, 0, old, false,
         "renaming \"" + record + ".tmp\" to \"" + record + "\" failed (Input/output error)"},
        // The put-back writes the old bytes, but its flush fails too.
        {"in place, the flush, the read-back and the put-back fail", true, {Rename::Real, true}, -1, old, false,
         "rewriting in place \"" + record + "\" failed (Input/output error)"},
        // The put-back writes nothing: the record holds the new text.
        {"in place, the read-back and the put-back fail after the new text is written", true, {Rename::Real, true, 1}, 1,
         padded, false, "rewriting in place \"" + record + "\" failed (Input/output error)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::ChildOptions how;
        how.unprivileged = true;
        how.asRoot = [&] {
            writeFile(record, old);
            giveToPlayer(record);
            EXPECT_EQ(chown(dir.c_str(), c.inPlace ? 0 : TestSupport::kUnprivilegedAccount, 0), 0);
            chmod(dir.c_str(), 0755);
        };
        expectChildPassed(TestSupport::runInChild(how, [&] {
            SVGameData::setSaveFilePath(record);
            data->reset();
            TestSupport::LogCapture log;
            plantCalls(c.calls);
            if (c.syncFailures)
                plantFault(FinishingCall::Sync, c.syncFailures);
            data->score = 20;
            data->saveResult(2);
            clearCalls();
            clearFault();
            EXPECT_EQ(readFile(record), c.after);
            EXPECT_EQ(log.countContaining(c.said), 1) << log.text();
            EXPECT_EQ(data->waitingPlays(), c.saved ? 0 : 1);
            EXPECT_EQ(data->totalScore[2], 3000020);
            // A later play, then the game's end: each play is in the record once.
            data->load();
            EXPECT_EQ(data->totalScore[2], 3000020);
            data->score = 5;
            data->saveResult(4);
            data->saveWaitingPlays();
            EXPECT_EQ(readFile(record), "0\n0\n0\n0\n20\n3000020\n0\n0\n5\n5\n");
            EXPECT_EQ(data->waitingPlays(), 0);
            EXPECT_EQ(log.countContaining("lost as the game ends"), 0) << log.text();
        }));
        std::filesystem::remove(record + ".tmp");
    }
}

// After each change of the folder's names (the rename over the record, a damaged record kept
// by a second name, a copy or moved aside) the folder is flushed, so that a power loss after
// the game said the play was saved cannot bring the old record back. A flush that fails after
// the rename leaves the play saved, and says it may not be on the disk yet.
TEST_F(RecordFileTest, FolderIsFlushedAfterEveryChangeOfItsNames) {
    TestSupport::HeadlessOgre::get();
    const long kBound = Solvane::files::kMaxRecordBytes;
    struct Case {
        const char* name;
        const char* old;  // nullptr: no record yet
        std::string damagedTail;  // after the old text: the bytes that did not read
        bool linksRefused;
        int syncError;
        std::vector<std::string> events;
    };
    const std::vector<std::string> renamed = {"rename", "sync"};
    const std::vector<std::string> kept = {"link", "sync", "rename", "sync"};
    const Case cases[] = {
        {"a record that reads whole", kOldRecord, "", false, 0, renamed},
        {"no record yet", nullptr, "", false, 0, renamed},
        {"a damaged record kept by a second name", kOldRecord, "abc\n", false, 0, kept},
        {"a damaged record copied", kOldRecord, "abc\n", true, 0, kept},
        {"a long damaged record moved aside", kOldRecord, "abc" + std::string(kBound, '\n'), true, 0, kept},
        {"the flush fails after the rename", kOldRecord, "", false, EIO, renamed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"save.dat", "save.dat.bad"})
            std::filesystem::remove_all(scratch.file(name));
        if (c.old)
            writeFile(path(), c.old + c.damagedTail);
        data->reset();
        TestSupport::LogCapture log;
        PlantedCalls calls;
        calls.linksRefused = c.linksRefused;
        plantCalls(calls);
        recordFolderSyncs(c.syncError);
        data->score = 1;
        data->saveResult(0);
        clearCalls();
        clearFault();
        EXPECT_EQ(folderEvents, c.events);
        EXPECT_EQ(readFile(path()), c.old ? "100\n201\n0\n0\n0\n0\n0\n0\n0\n0\n" : "1\n1\n0\n0\n0\n0\n0\n0\n0\n0\n");
        EXPECT_EQ(data->waitingPlays(), 0);
        EXPECT_EQ(log.countContaining("may not be on the disk yet"), c.syncError ? 1 : 0) << log.text();
        if (!c.damagedTail.empty()) {
            EXPECT_EQ(readFile(path() + ".bad"), c.old + c.damagedTail);
        }
    }
}

// A file system without modes (FAT) refuses every change of them: the damaged record is still
// copied aside where it has no hard links either, and the save goes through.
TEST_F(RecordFileTest, FileSystemWithoutModesStillKeepsADamagedRecord) {
    TestSupport::HeadlessOgre::get();
    for (const int error : {EPERM, ENOSYS}) {
        SCOPED_TRACE(error);
        for (const char* name : {"save.dat", "save.dat.bad"})
            std::filesystem::remove_all(scratch.file(name));
        writeFile(path(), "12\nabc\n");
        // Past the creation mask, so that the new record's mode is changed too.
        chmod(path().c_str(), 0666);
        data->reset();
        TestSupport::LogCapture log;
        PlantedCalls calls;
        calls.linksRefused = true;
        calls.changeModeError = error;
        plantCalls(calls);
        data->score = 4;
        data->saveResult(0);
        clearCalls();
        EXPECT_EQ(readFile(path() + ".bad"), "12\nabc\n");
        EXPECT_EQ(readFile(path()), "12\n4\n0\n0\n0\n0\n0\n0\n0\n0\n");
        EXPECT_EQ(log.countContaining("Could not save"), 0) << log.text();
        EXPECT_EQ(data->waitingPlays(), 0);
    }
}

// A "save.dat.tmp" the player may not remove: another user's entry of any kind in a shared
// folder with the sticky bit, or the player's own, left from when its folder was open, in a
// folder now closed to the player. A record the player may write is rewritten in place instead
// (the log says why when the name is another's), and with no record yet the record itself is
// made. A damaged record, whose bytes could not be kept there, and a record with a second name
// (another user's hard link to a file of the player's), which a rewrite in place would change,
// wait in memory, and their loss is said as the game ends.
TEST_F(RecordFileTest, TemporaryFileThePlayerMayNotRemoveLeavesTheRecordRewrittenInPlace) {
    TestSupport::HeadlessOgre::get();
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's file needs root";
    const std::string dir = scratch.file("shared");
    const std::string record = dir + "/save.dat";
    const std::string temp = record + ".tmp";
    const std::string players = dir + "/players.dat";
    std::filesystem::create_directory(dir);
    chmod(scratch.path().c_str(), 0755);
    enum class Entry { None, File, Folder, Fifo };
    enum class Way { InPlace, Waits, Made };
    struct Case {
        const char* name;
        mode_t folderMode;  // root's folder
        Entry entry;        // on the temporary name
        bool players;       // the entry is the player's own
        const char* old;    // nullptr: no record yet
        bool secondName;    // "save.dat" is a second name of the player's "players.dat"
        Way way;
        std::string said;
    };
    const std::string another = "\"" + temp + "\" is another user's file, which this user may not replace: \"" +
                                record + "\" is rewritten in place instead";
    const std::string made = "\"" + temp + "\" is another user's file, which this user may not replace: \"" + record +
                             "\" is made without it";
    const std::string exists = "creating \"" + temp + "\" failed (File exists)";
    const std::string denied = "creating \"" + temp + "\" failed (Permission denied)";
    const Case cases[] = {
        {"another user's, record that reads whole", 01777, Entry::File, false, kOldRecord, false, Way::InPlace, another},
        {"another user's, damaged record", 01777, Entry::File, false, "12\nabc\n", false, Way::Waits, exists},
        {"the player's own in a closed folder, record that reads whole", 0755, Entry::File, true, kOldRecord, false,
         Way::InPlace, ""},
        {"the player's own in a closed folder, damaged record", 0755, Entry::File, true, "12\nabc\n", false, Way::Waits,
         denied},
        {"another user's folder", 01777, Entry::Folder, false, kOldRecord, false, Way::InPlace, another},
        {"another user's pipe", 01777, Entry::Fifo, false, kOldRecord, false, Way::InPlace, another},
        {"another user's, record with a second name", 01777, Entry::File, false, "7\n", true, Way::Waits, exists},
        {"a closed folder, record with a second name", 0755, Entry::None, false, "7\n", true, Way::Waits, denied},
        {"another user's, no record yet", 01777, Entry::File, false, nullptr, false, Way::Made, made},
        {"another user's folder, no record yet", 01777, Entry::Folder, false, nullptr, false, Way::Made, made},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : {record, temp, players})
            std::filesystem::remove_all(name);
        chmod(dir.c_str(), c.folderMode);
        if (c.old && c.secondName) {
            writeFile(players, c.old);
            giveToPlayer(players);
            ASSERT_EQ(link(players.c_str(), record.c_str()), 0);
        } else if (c.old) {
            writeFile(record, c.old);
            giveToPlayer(record);
        }
        if (c.entry == Entry::File)
            writeFile(temp, "theirs");
        if (c.entry == Entry::Folder)
            std::filesystem::create_directory(temp);
        if (c.entry == Entry::Fifo) {
            ASSERT_EQ(mkfifo(temp.c_str(), 0644), 0);
        }
        const unsigned owner = c.players ? TestSupport::kUnprivilegedAccount : kThirdAccount;
        if (c.entry != Entry::None) {
            ASSERT_EQ(lchown(temp.c_str(), owner, owner), 0);
        }
        struct stat before {};
        if (c.old) {
            ASSERT_EQ(stat(record.c_str(), &before), 0);
        }
        TestSupport::ChildOptions how;
        how.unprivileged = true;
        expectChildPassed(TestSupport::runInChild(how, [&] {
            SVGameData::setSaveFilePath(record);
            data->reset();
            TestSupport::LogCapture log;
            data->score = 150;
            data->saveResult(0);
            if (c.entry == Entry::File) {
                EXPECT_EQ(readFile(temp), "theirs");
            }
            if (c.way == Way::InPlace) {
                EXPECT_EQ(readFile(record), "150\n350\n0\n0\n0\n0\n0\n0\n0\n0\n");
                struct stat after {};
                ASSERT_EQ(stat(record.c_str(), &after), 0);
                EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, rewritten";
            } else if (c.way == Way::Made) {
                EXPECT_EQ(readFile(record), "150\n150\n0\n0\n0\n0\n0\n0\n0\n0\n");
                struct stat after {};
                ASSERT_EQ(lstat(record.c_str(), &after), 0);
                EXPECT_TRUE(S_ISREG(after.st_mode));
                EXPECT_EQ(after.st_uid, TestSupport::kUnprivilegedAccount);
            } else {
                EXPECT_EQ(readFile(record), c.old);
                EXPECT_EQ(data->waitingPlays(), 1);
            }
            if (c.way != Way::Waits) {
                EXPECT_EQ(log.countContaining("Could not save"), 0) << log.text();
                EXPECT_EQ(data->waitingPlays(), 0);
            }
            if (!c.said.empty())
                EXPECT_EQ(log.countContaining(c.said), 1) << log.text();
            else
                EXPECT_EQ(log.countContaining(temp), 0) << log.text();
            data->saveWaitingPlays();
            EXPECT_EQ(log.countContaining("1 play was not saved to \"" + record + "\" and is lost as the game ends"),
                      c.way == Way::Waits ? 1 : 0)
                << log.text();
        }));
        if (c.secondName) {
            EXPECT_EQ(readFile(players), c.old) << "the other file is as it was";
        }
        if (c.entry != Entry::None) {
            struct stat left {};
            ASSERT_EQ(lstat(temp.c_str(), &left), 0);
            EXPECT_EQ(left.st_uid, owner);
        }
        std::filesystem::remove_all(temp);
    }
}

// A temporary name left behind (by a crash, or by someone else) is never written through.
TEST_F(RecordFileTest, StaleTemporaryNameIsNeverFollowed) {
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

// A huge damaged record is kept by a second name for the same bytes, or moved aside where the
// file system refuses that, never copied: a copy of a gigabyte would freeze the result screen
// and fill its holes. Where it cannot be moved either (a file mounted on it), it stays as it
// is and the play waits in memory.
TEST_F(RecordFileTest, HugeDamagedRecordIsKeptWithoutCopyingIt) {
    TestSupport::HeadlessOgre::get();
    const off_t size = off_t(1) << 30;
    struct Case {
        const char* name;
        bool linksRefused;
        bool mountedOn;     // the record is a file mounted on "save.dat"
        bool renameFails;   // the rename of the new record over it fails: it goes back
    };
    const Case cases[] = {
        {"kept by a second name", false, false, false},
        {"hard links refused: moved aside", true, false, false},
        {"hard links refused and the record cannot be moved", true, true, false},
        {"moved aside, and the rename of the new record fails", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"save.dat", "save.dat.bad", "cover.dat"})
            std::filesystem::remove_all(scratch.file(name));
        const std::string huge = c.mountedOn ? scratch.file("cover.dat") : path();
        writeFile(huge, "");
        ASSERT_EQ(truncate(huge.c_str(), size), 0);
        struct stat before {};
        ASSERT_EQ(stat(huge.c_str(), &before), 0);
        TestSupport::ChildOptions how;
        how.privateMounts = c.mountedOn;
        expectChildPassed(TestSupport::runInChild(how, [&] {
            if (c.mountedOn) {
                writeFile(path(), "");
                ASSERT_TRUE(TestSupport::mountFileOver(huge, path()));
            }
            data->reset();
            TestSupport::LogCapture log;
            data->score = 3;
            PlantedCalls calls;
            calls.linksRefused = c.linksRefused;
            calls.rename = c.renameFails ? PlantedCalls::Rename::FailsBeforeIt : PlantedCalls::Rename::Real;
            plantCalls(calls);
            data->saveResult(0);
            clearCalls();
            if (c.renameFails) {
                EXPECT_EQ(log.countContaining("renaming \"" + path() + ".tmp\" to \"" + path() +
                                              "\" failed (Input/output error)"),
                          1)
                    << log.text();
                EXPECT_FALSE(std::filesystem::exists(path() + ".bad"));
                EXPECT_EQ(data->waitingPlays(), 1);
                return;
            }
            if (c.mountedOn) {
                EXPECT_EQ(log.countContaining("Could not save the scores to \"" + path() + "\": moving \"" + path() +
                                              "\" aside to \"" + path() +
                                              ".bad\" failed (Device or resource busy); the scores of this play are "
                                              "kept in memory until a later save"),
                          1)
                    << log.text();
                EXPECT_FALSE(std::filesystem::exists(path() + ".bad"));
                EXPECT_EQ(data->waitingPlays(), 1);
                umount(path().c_str());
                return;
            }
            // Not read whole where it is still the huge one: its bytes would not fit in memory.
            ASSERT_EQ(std::filesystem::file_size(path()), 20u);
            EXPECT_EQ(readFile(path()), "3\n3\n0\n0\n0\n0\n0\n0\n0\n0\n");
            EXPECT_EQ(data->waitingPlays(), 0);
        }));
        struct stat kept {};
        const bool keptAside = !c.mountedOn && !c.renameFails;
        ASSERT_EQ(stat((keptAside ? path() + ".bad" : huge).c_str(), &kept), 0);
        EXPECT_EQ(kept.st_ino, before.st_ino) << "the old file itself";
        EXPECT_EQ(kept.st_size, size);
        EXPECT_LT(kept.st_blocks, 64) << "no bytes were written for it";
        EXPECT_FALSE(std::filesystem::exists(path() + ".tmp"));
    }
}

// Another game in the same folder in the middle of its save: it holds the folder's lock, half
// of its temporary file written, until it is told to finish (or the test ends); it then
// finishes its save with `theirs` and lets the lock go as it exits.
class OtherGameSaving {
public:
    OtherGameSaving(const std::string& folder, const std::string& record, const std::string& theirs) {
        int toChild[2];
        int toParent[2];
        if (pipe(toChild) != 0 || pipe(toParent) != 0)
            return;
        std::fflush(stdout);
        mPid = fork();
        if (mPid == 0) {
            close(toChild[1]);
            close(toParent[0]);
            const int lock = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            if (lock < 0 || flock(lock, LOCK_EX) != 0)
                _exit(1);
            writeFile(record + ".tmp", theirs.substr(0, theirs.size() / 2));
            if (write(toParent[1], "l", 1) != 1)
                _exit(1);
            // Until the test closes its end of the pipe: told to finish, or gone, so that the
            // lock is never held for ever.
            pollfd told{toChild[0], POLLIN, 0};
            poll(&told, 1, -1);
            writeFile(record + ".tmp", theirs);
            _exit(rename((record + ".tmp").c_str(), record.c_str()) == 0 ? 0 : 1);
        }
        close(toChild[0]);
        close(toParent[1]);
        mToChild = toChild[1];
        char locked = 0;
        mLocked = read(toParent[0], &locked, 1) == 1;
        close(toParent[0]);
    }
    ~OtherGameSaving() { finish(); }

    bool locked() const { return mLocked; }
    // Tells it to finish now, and waits until it has: true when its save got through.
    bool finish() {
        if (mPid <= 0)
            return mSaved;
        if (mToChild >= 0) {
            close(mToChild);
            mToChild = -1;
        }
        int status = 0;
        const bool waited = waitpid(mPid, &status, 0) == mPid;
        mPid = -1;
        mSaved = waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return mSaved;
    }

private:
    pid_t mPid = -1;
    int mToChild = -1;
    bool mLocked = false;
    bool mSaved = false;
};

// The other game that finishes as soon as this one is found waiting for its lock; none: it
// holds on.
OtherGameSaving* finishesOnWait = nullptr;

// A load waits a quarter of a second for another game's save and a save half a second, and
// then the load reads without the lock and the save leaves its play for a later one, writing
// and removing nothing (not even the other game's temporary file): a game stopped in its save
// (a slow disk, a stopped process) never freezes this one's window. A save that comes while
// another finishes waits for it and writes on top. As the game ends, no frame is drawn any
// more: the last save waits ten seconds, saying so, and only then is the play lost. The other
// game finishes on this one's sign that it waits, or holds on past every wait.
TEST_F(RecordFileTest, LockWaitsAreBoundedAndNoPlayIsCountedTwice) {
    TestSupport::HeadlessOgre::get();
    const std::string theirs = "100\n205\n0\n0\n0\n0\n0\n0\n0\n0\n";
    const std::string changed = "100\n201\n0\n0\n0\n0\n0\n0\n0\n0\n";
    enum class What { Load, Save, SaveThenEnd };
    // Where the other game finishes: as the save waits for it, as the game's end does, or never.
    enum class Finishes { Never, AsTheSaveWaits, AsTheEndWaits };
    struct Case {
        const char* name;
        What what;
        Finishes finishes;
        std::string shown;  // stage 0's total in the record in memory afterwards, as text
        bool refused;       // a save was refused the lock
        bool waitedAtTheEnd;
        bool lost;
    };
    const Case cases[] = {
        {"a load on a long hold reads without the lock", What::Load, Finishes::Never, "201", false, false, false},
        {"a save on a hold that ends as it waits waits for it", What::Save, Finishes::AsTheSaveWaits, "212", false, false,
         false},
        {"a save on a long hold leaves its play for later", What::Save, Finishes::Never, "207", true, false, false},
        {"the game's end waits for a long hold", What::SaveThenEnd, Finishes::AsTheEndWaits, "212", true, true, false},
        {"the game's end gives up on a hold past its wait", What::SaveThenEnd, Finishes::Never, "207", true, true, true},
    };
    Solvane::files::setLockWaitSeenForTests([] {
        if (finishesOnWait)
            finishesOnWait->finish();
        finishesOnWait = nullptr;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path() + ".tmp");
        writeFile(path(), kOldRecord);
        data->reset();
        // Changed since this game read it, before the other game's save began.
        writeFile(path(), changed);
        OtherGameSaving other(scratch.path(), path(), theirs);
        ASSERT_TRUE(other.locked());
        TestSupport::LogCapture log;
        finishesOnWait = c.finishes == Finishes::AsTheSaveWaits ? &other : nullptr;
        if (c.what == What::Load) {
            data->load();
        } else {
            data->score = 7;
            data->saveResult(0);
        }
        const std::string refusal = "Could not lock the folder of \"" + path() +
                                    "\": another game is saving there; the scores of this play are kept in memory "
                                    "until a later save";
        EXPECT_EQ(log.countContaining(refusal), c.refused ? 1 : 0) << log.text();
        if (c.refused) {
            EXPECT_EQ(readFile(path()), changed) << "nothing written";
            EXPECT_EQ(readFile(path() + ".tmp"), theirs.substr(0, theirs.size() / 2)) << "the other game's file";
            EXPECT_EQ(data->waitingPlays(), 1);
        }
        finishesOnWait = c.finishes == Finishes::AsTheEndWaits ? &other : nullptr;
        if (c.what == What::SaveThenEnd)
            data->saveWaitingPlays();
        finishesOnWait = nullptr;
        EXPECT_EQ(log.countContaining("Waiting for the lock on the folder of \"" + path() +
                                      "\": another game is saving there (at most 10 s)"),
                  c.waitedAtTheEnd ? 1 : 0)
            << log.text();
        EXPECT_EQ(log.countContaining("1 play was not saved to \"" + path() +
                                      "\" and is lost as the game ends (another game is saving there)"),
                  c.lost ? 1 : 0)
            << log.text();
        EXPECT_EQ(std::to_string(data->totalScore[0]), c.shown);
        EXPECT_TRUE(other.finish());
        // Its play of 5 and this one's of 7 are each in the file once, whatever waited.
        data->saveWaitingPlays();
        EXPECT_EQ(readFile(path()), c.what == What::Load ? theirs : "100\n212\n0\n0\n0\n0\n0\n0\n0\n0\n");
        EXPECT_EQ(data->waitingPlays(), 0);
    }
    Solvane::files::setLockWaitSeenForTests(nullptr);
}

// A link is followed when the player, root or the owner of its folder owns it, the links of
// the folders on the way included; a link another user left in a folder not theirs is not,
// even by root, who could otherwise be led to replace any file: the record then cannot be
// read, and nothing is written anywhere.
TEST_F(RecordFileTest, LinkIsFollowedOnlyWhenThePlayerRootOrItsFoldersOwnerOwnsIt) {
    TestSupport::HeadlessOgre::get();
    if (geteuid() != 0)
        GTEST_SKIP() << "links of other users need root";
    const unsigned player = TestSupport::kUnprivilegedAccount;
    struct Link {
        const char* at;  // in the folder "links"
        const char* to;
        unsigned owner;
    };
    struct Case {
        const char* name;
        bool playerPlays;  // otherwise root
        unsigned folderOwner;
        mode_t folderMode;
        std::vector<Link> links;  // the first is "save.dat"
        const char* refused;      // the link refused, in "links"; nullptr: the record is followed to
    };
    const Case cases[] = {
        {"root, another user's link in root's folder", false, 0, 0755, {{"save.dat", "../records/real.dat", player}},
         "save.dat"},
        {"root, the folder owner's link", false, player, 0755, {{"save.dat", "../records/real.dat", player}}, nullptr},
        {"root, its own link", false, player, 0755, {{"save.dat", "../records/real.dat", 0}}, nullptr},
        {"player, the folder owner's link", true, 0, 0755, {{"save.dat", "../records/real.dat", 0}}, nullptr},
        {"player, its own link in another's folder", true, 0, 0755, {{"save.dat", "../records/real.dat", player}},
         nullptr},
        // An administrator pointing the record to a shared place.
        {"player, root's link in the player's folder", true, player, 0755, {{"save.dat", "../records/real.dat", 0}},
         nullptr},
        {"player, a third user's link in the player's folder", true, player, 0755,
         {{"save.dat", "../records/real.dat", kThirdAccount}}, "save.dat"},
        // The folder on the way is a link too, and the rule holds for it as well.
        {"root in a shared sticky folder, its own link through another user's", false, 0, 01777,
         {{"save.dat", "saves/real.dat", 0}, {"saves", "../records", player}}, "saves"},
        {"player in a shared sticky folder, its own link through a third user's", true, 0, 01777,
         {{"save.dat", "saves/real.dat", player}, {"saves", "../records", kThirdAccount}}, "saves"},
        {"player in a shared sticky folder, its own link through its own", true, 0, 01777,
         {{"save.dat", "saves/real.dat", player}, {"saves", "../records", player}}, nullptr},
        {"root, its own link through root's own", false, player, 0755,
         {{"save.dat", "saves/real.dat", 0}, {"saves", "../records", 0}}, nullptr},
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
        chmod(links.c_str(), c.folderMode);
        ASSERT_EQ(chown(records.c_str(), player, player), 0);
        writeFile(records + "/real.dat", kOldRecord);
        ASSERT_EQ(chown((records + "/real.dat").c_str(), player, player), 0);
        for (const Link& l : c.links) {
            std::filesystem::create_symlink(l.to, links + "/" + l.at);
            ASSERT_EQ(lchown((links + "/" + l.at).c_str(), l.owner, l.owner), 0);
        }
        const std::string link = links + "/save.dat";
        TestSupport::ChildOptions how;
        how.unprivileged = c.playerPlays;
        expectChildPassed(TestSupport::runInChild(how, [&] {
            SVGameData::setSaveFilePath(link);
            TestSupport::LogCapture log;
            data->reset();
            data->score = 7;
            data->saveResult(0);
            const bool followed = c.refused == nullptr;
            EXPECT_EQ(readFile(records + "/real.dat"), followed ? "100\n207\n0\n0\n0\n0\n0\n0\n0\n0\n" : kOldRecord);
            if (!followed) {
                EXPECT_EQ(log.countContaining("Could not read the scores from \"" + link + "\" (\"" + links + "/" +
                                              c.refused + "\" is a link of another user's in a folder not theirs)"),
                          1)
                    << log.text();
            }
            EXPECT_EQ(log.countContaining("is a link of another user's"), followed ? 0 : 2) << log.text();
            EXPECT_EQ(data->totalScore[0], followed ? 207 : 7);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(records), {}), 1) << "nothing beside the record";
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(links), {}),
                      static_cast<std::ptrdiff_t>(c.links.size()))
                << "nothing beside the links";
            EXPECT_TRUE(std::filesystem::is_symlink(link));
        }));
    }
}

}
