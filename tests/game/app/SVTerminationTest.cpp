#include "game/app/SVTermination.h"

#include "platform/Window.h"
#include "platform/fake/FakeWindow.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace Solvane;

namespace {

const int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The game ends on a signal by the road a closed window takes: every window answers closed,
// those made before the signal and after it, and the log names the signal once.
TEST(Termination, FirstSignalClosesEveryWindowAndTheLogSaysSoOnce) {
    TestSupport::HeadlessOgre::get();
    for (int number : kEndingSignals) {
        SCOPED_TRACE(strsignal(number));
        resetTerminationForTests();
        Platform::Fake::reset();
        ASSERT_TRUE(Platform::registerWindowClass("TerminationTestWindow", &Platform::defaultWindowProcedure));
        Platform::Window* before = Platform::createWindow("TerminationTestWindow", "test", 0, 0, 640, 480);
        catchTerminationSignals();
        TestSupport::LogCapture log;
        logTermination();
        EXPECT_FALSE(Platform::isWindowClosed(before));
        EXPECT_EQ(Platform::closingSignal(), 0);

        ASSERT_EQ(raise(number), 0) << "the process goes on";
        Platform::Window* after = Platform::createWindow("TerminationTestWindow", "test", 0, 0, 640, 480);
        EXPECT_TRUE(Platform::isWindowClosed(before));
        EXPECT_TRUE(Platform::isWindowClosed(after));
        EXPECT_FALSE(Platform::isWindowClosed(nullptr));
        EXPECT_EQ(Platform::closingSignal(), number);
        logTermination();
        logTermination();
        EXPECT_EQ(log.count("Signal " + std::to_string(number) + " (" + strsignal(number) +
                            "): the game ends as when its window is closed"),
                  1)
            << log.text();
    }
    resetTerminationForTests();
    Platform::Fake::reset();
}

// A game that does not end soon enough (a save waiting for the lock) is ended by a second one.
TEST(Termination, SecondSignalEndsTheProcessAtOnce) {
    for (int number : kEndingSignals) {
        SCOPED_TRACE(strsignal(number));
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            catchTerminationSignals();
            raise(number);
            if (Platform::closingSignal() != number)
                _exit(2);
            raise(number);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, number);
    }
}

// Output to a pipe whose reader has gone (`| head` done, a closed `| tee`) fails quietly: the
// game goes on, and no window is closed by it.
TEST(Termination, WriteToAPipeNobodyReadsFailsWithoutEndingTheGame) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        catchTerminationSignals();
        int ends[2];
        if (pipe(ends) != 0)
            _exit(3);
        close(ends[0]);
        const bool failed = write(ends[1], "x", 1) < 0 && errno == EPIPE;
        _exit(failed && Platform::closingSignal() == 0 ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_FALSE(WIFSIGNALED(status)) << "killed by " << strsignal(WTERMSIG(status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit status " << WEXITSTATUS(status);
}

}
