#include "game/app/SVTermination.h"

#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace Solvane;

namespace {

const int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

TEST(Termination, FirstSignalAsksTheGameToEndAndTheLogSaysSoOnce) {
    TestSupport::HeadlessOgre::get();
    for (int number : kEndingSignals) {
        SCOPED_TRACE(strsignal(number));
        resetTerminationForTests();
        catchTerminationSignals();
        EXPECT_FALSE(terminationRequested());
        TestSupport::LogCapture log;
        ASSERT_EQ(raise(number), 0) << "the process goes on";
        EXPECT_TRUE(terminationRequested());
        EXPECT_TRUE(terminationRequested());
        EXPECT_EQ(log.count("Signal " + std::to_string(number) + " (" + strsignal(number) +
                            "): the game ends as when its window is closed"),
                  1)
            << log.text();
    }
    resetTerminationForTests();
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
            if (!terminationRequested())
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

}
