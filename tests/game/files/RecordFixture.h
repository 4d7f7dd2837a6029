#pragma once

#include "game/SVGameData.h"

#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/types.h>

namespace RecordFixture {

// The game record on "save.dat" in a scratch folder of its own, fresh for each test.
class RecordTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every best and total score of the record in memory.
    void fill(int value);
    std::string path() const { return scratch.file("save.dat"); }

    TestSupport::ScratchDir scratch;
    Solvane::SVGameData* data = nullptr;
};

extern const char* const kTenValues;
extern const char* const kOldRecord;

// The file's permission bits, 07777 when it cannot be looked at.
mode_t modeOf(const std::string& path);

// A folder for the player's record: the account the child runs as owns it, so that only the
// rights a case sets stand in the way.
std::string playerFolder(const TestSupport::ScratchDir& scratch, mode_t mode = 0755);
// Gives a file (a link itself, not what it points to) to the player's account.
void giveToPlayer(const std::string& path);
// Skips the test when the child could not run as asked; otherwise expects it passed.
void expectChildPassed(int status);

// Runs `body` in a child process that is killed as it makes the system call `number`, as a
// game killed at that moment is; returns the signal that ended it (0: it was not killed).
int killedAtSystemCall(long number, const std::function<void()>& body);

// Stands in for a file system that refuses hard links, or (false) puts the system's calls back.
void refuseHardLinks(bool refused);

}
