#include "game/rules/FramePacing.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Solvane::rules;

namespace {

TEST(FramePacing, NextFrameIsDueOnePeriodOnUnlessThatHasPassed) {
    struct Case {
        double due, now, expected;
    };
    const double p = kMinFrameSeconds;
    const Case cases[] = {
        {0, 0, p},             // a frame that took no time waits a whole period
        {0, 0.005, p},         // a quick frame waits for the rest
        {0, p, p},             // exactly on time: no wait
        {0, 0.02, 0.02},       // late: the next frame starts at once
        {0, 1.5, 1.5},         // very late (a stall): still no burst of frames afterwards
        {10, 10.001, 10 + p},  // the time line is kept, not the time the frame ended
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "due " << c.due << " now " << c.now);
        EXPECT_DOUBLE_EQ(c.expected, nextFrameStart(c.due, c.now));
    }
}

TEST(FramePacing, TheOtherPeriodIsHonoured) {
    EXPECT_DOUBLE_EQ(0.5, nextFrameStart(0, 0.1, 0.5));
    EXPECT_DOUBLE_EQ(0.7, nextFrameStart(0, 0.7, 0.5));
}

// The render loop, run on a clock of its own: each frame takes `work` seconds, then the loop
// sleeps until the next frame is due (a sleep into the past returns at once).
TEST(FramePacing, LoopNeverStartsFramesCloserThanAPeriodAndNeverIdlesAfterALateOne) {
    const double p = kMinFrameSeconds;
    const std::vector<double> work = {0.001, 0.004, 0.016, 0.030, 0.002, 0.002, 0.100, 0.0, 0.017, 0.003};
    double start = 0, due = 0;
    for (std::size_t i = 0; i < work.size(); ++i) {
        SCOPED_TRACE(i);
        const double end = start + work[i];
        due = nextFrameStart(due, end);
        const double nextStart = due > end ? due : end;
        EXPECT_GE(nextStart - start, p - 1e-12);
        if (work[i] >= p) {
            EXPECT_DOUBLE_EQ(end, nextStart);  // a late frame is followed at once
        }
        start = nextStart;
    }
}

}
