#pragma once

#include <cstddef>
#include <cstdint>

// What the swap counter, preloaded into a measured program, shares with the frame benchmark
// through a mapped file named by BENCH_SWAP_RECORD: the buffer swaps so far, when the first and
// the last of them returned, and the process's CPU time (all threads, user and system) at the
// last one, and when each of the last swaps returned (swap n, counted from 1, at
// swapNs[(n - 1) % kSwapHistory]). Times are nanoseconds; wall times are CLOCK_MONOTONIC, which
// both processes share.
constexpr std::size_t kSwapHistory = 1 << 14;

struct SwapRecord {
    std::uint64_t sequence;  // odd while the counter writes
    std::uint64_t swaps;
    std::int64_t firstSwapNs;
    std::int64_t lastSwapNs;
    std::int64_t cpuNs;
    std::int64_t swapNs[kSwapHistory];
};

constexpr const char* kSwapRecordVariable = "BENCH_SWAP_RECORD";
// With a number of swaps here the program ends itself after that many: a profile of the
// start-up alone records up to the first frame.
constexpr const char* kExitAfterSwapsVariable = "BENCH_EXIT_AFTER_SWAPS";
