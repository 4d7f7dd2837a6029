// Frame benchmark: the game against floors that draw what it draws. Two floors:
//   bench_floor        the least a program with the game's plug-ins and engine configuration
//                      does to show frames: a 640 × 480 window and an empty scene, paced like
//                      the game; the floor of start-up and of the title;
//   bench_stage_floor  one stage's arena as the game builds it (its sky box, floor or walls
//                      with their material, updraft columns), ten textured cubes and a camera
//                      running round the arena, in the same window and configuration; the
//                      floor of every figure measured in a stage.
// Every round runs each floor and each game scenario once, interleaved, every run a fresh copy
// of the runnable tree on an X server of its own. Every stage is reached through the real
// title and stage select, with a "save.dat" that opens all five stages. The figures are
// medians over the rounds, the ratio that of the two medians.
//
// Frames are buffer swaps, counted by a swap counter preloaded into each program, which also
// notes the process's CPU time (every thread, user and system) at each swap. CPU per frame is
// the CPU time between two swaps divided by the swaps between them.
//
//   startup_s         exec to the first frame (the game's is a title frame); empty floor
//   title_ms          CPU per frame on the steady title, 11 to 14 s after its first frame;
//                     empty floor
//   title_cpu_per_s   cores used per wall second over the same stretch; empty floor
//   water_ms          CPU per frame in Water, the player running, 1 to 4 s after entering
//   life_ms           the same in Life
//   fire_ms           CPU per frame in Fire 30 to 36 s after the player enters (its cloud
//                     full), the player turning on the spot
//   busiest_ms        CPU per frame over the busiest second of Water: enemies, a thunder
//                     salvo, shots and items in flight
//   hq_ms             as water_ms in high quality (bloom)
//   fire_fps_2cores   frames per wall second as fire_ms, with the program on two cores and
//                     Mesa's rasteriser on two threads; the Fire stage floor likewise
//   cycle_rss_mib     peak resident memory of one process that plays all five stages one
//                     after another through the title and the stage select, against the
//                     Water stage floor's
//   water_cold_peak   the longest frame over the median frame in Water, from a second after
//                     the stage begins to 40 s after the player enters, played as a player
//                     would (running, turning, charging, firing, special), on an empty shader
//                     cache: what the driver compiles the first time something is drawn
//   fire_cold_peak    the same in Fire
// Stage figures are against the stage floor of their stage.
//
// Usage: bench_frame [--rounds N] [--tree DIR] [--only FIGURE,...] [--cores A,B]
//   N       rounds (5 by default)
//   DIR     a runnable tree to measure instead of this build's (one built from another revision)
//   FIGURE  measure and print only these figures
//   A,B     the two cores of fire_fps_2cores (by default the last two this process may use)
#include "bench/SwapRecord.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/ScratchDir.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kDefaultRounds = 5;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Seconds after the first frame: the steady stretch of the empty floor, and of the title once
// its fades are over and its prompt shows.
constexpr double kFloorFrom = 1;
constexpr double kFloorTo = 4;
constexpr double kTitleFrom = 11;
constexpr double kTitleTo = 14;
// The stage floor's camera goes on running round: a longer stretch sees more of the arena.
constexpr double kStageFloorFrom = 1;
constexpr double kStageFloorTo = 7;
// Seconds after the player enters: the stretch measured while the player runs, and the stretch
// in Fire once its cloud has grown full (its particles live 36 s from the scene's start, about
// six seconds before the player enters).
constexpr double kRunFrom = 1;
constexpr double kRunTo = 4;
constexpr double kFireFrom = 30;
constexpr double kFireTo = 36;
// Each stage of the cycle is played this long after the player enters, then left by Escape.
constexpr double kCyclePlay = 4;

constexpr int kWater = 0;
constexpr int kFire = 3;
constexpr int kLife = 4;
const char* const kStageNames[] = {"Water", "Earth", "Air", "Fire", "Life"};
// Every stage open: 100000 points on each of the first four (best, then total, per stage).
const char* const kAllStagesOpen = "0\n100000\n0\n100000\n0\n100000\n0\n100000\n0\n0\n";

// Log lines of the game that the scenarios wait for.
const char* const kTitleBegins = "Title scene begins";
const char* const kStageSelectOpens = "Stage select:";
const char* const kStageBegins = ") begins";
constexpr double kLogWait = 30;

std::int64_t monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void sleepUntilNs(std::int64_t when) {
    timespec t{};
    t.tv_sec = when / 1000000000;
    t.tv_nsec = when % 1000000000;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

void sleepFor(double seconds) { sleepUntilNs(monotonicNs() + std::int64_t(seconds * 1e9)); }

struct Sample {
    std::uint64_t swaps = 0;
    std::int64_t firstSwapNs = 0;
    std::int64_t lastSwapNs = 0;
    std::int64_t cpuNs = 0;
};

// The file the swap counter of one run writes into, mapped here to read it.
class SwapFile {
public:
    SwapFile() {
        char path[] = "/tmp/bench-frame-swaps-XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0 || ftruncate(fd, sizeof(SwapRecord)) != 0)
            throw std::runtime_error("cannot make the swap record file");
        void* memory = mmap(nullptr, sizeof(SwapRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        if (memory == MAP_FAILED)
            throw std::runtime_error("cannot map the swap record file");
        mRecord = static_cast<SwapRecord*>(memory);
        mPath = path;
    }
    ~SwapFile() {
        munmap(mRecord, sizeof(SwapRecord));
        unlink(mPath.c_str());
    }
    SwapFile(const SwapFile&) = delete;
    SwapFile& operator=(const SwapFile&) = delete;

    const std::string& path() const { return mPath; }

    // A consistent copy: the counter marks its writes with an odd sequence number.
    Sample read() const {
        for (;;) {
            const std::uint64_t before = __atomic_load_n(&mRecord->sequence, __ATOMIC_ACQUIRE);
            Sample s;
            s.swaps = __atomic_load_n(&mRecord->swaps, __ATOMIC_RELAXED);
            s.firstSwapNs = __atomic_load_n(&mRecord->firstSwapNs, __ATOMIC_RELAXED);
            s.lastSwapNs = __atomic_load_n(&mRecord->lastSwapNs, __ATOMIC_RELAXED);
            s.cpuNs = __atomic_load_n(&mRecord->cpuNs, __ATOMIC_RELAXED);
            __atomic_thread_fence(__ATOMIC_ACQUIRE);
            if (before % 2 == 0 && before == __atomic_load_n(&mRecord->sequence, __ATOMIC_RELAXED))
                return s;
        }
    }

    // When each swap after the `after`-th up to the `upTo`-th returned; empty when the record
    // no longer holds them all.
    std::vector<std::int64_t> swapTimes(std::uint64_t after, std::uint64_t upTo) const {
        std::vector<std::int64_t> times;
        if (upTo <= after || upTo - after > kSwapHistory || read().swaps - after > kSwapHistory)
            return times;
        for (std::uint64_t n = after + 1; n <= upTo; ++n)
            times.push_back(__atomic_load_n(&mRecord->swapNs[(n - 1) % kSwapHistory], __ATOMIC_RELAXED));
        return times;
    }

private:
    SwapRecord* mRecord = nullptr;
    std::string mPath;
};

// The longest frame over the median frame of a run of swaps, a frame being the time between
// two swaps.
double longestOverMedian(const std::vector<std::int64_t>& swapTimes) {
    std::vector<std::int64_t> frames;
    for (std::size_t i = 1; i < swapTimes.size(); ++i)
        frames.push_back(swapTimes[i] - swapTimes[i - 1]);
    if (frames.empty())
        return kNaN;
    const std::int64_t longest = *std::max_element(frames.begin(), frames.end());
    std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
    const std::int64_t middle = frames[frames.size() / 2];
    return middle > 0 ? double(longest) / double(middle) : kNaN;
}

// An empty shader cache of the driver's for one run, as on a machine that never drew the game.
class ColdShaderCache {
public:
    ColdShaderCache() {
        char path[] = "/tmp/bench-frame-shaders-XXXXXX";
        if (!mkdtemp(path))
            throw std::runtime_error("cannot make the shader cache folder");
        mPath = path;
    }
    ~ColdShaderCache() {
        std::error_code ec;
        fs::remove_all(mPath, ec);
    }
    ColdShaderCache(const ColdShaderCache&) = delete;
    ColdShaderCache& operator=(const ColdShaderCache&) = delete;

    void use(TestSupport::RunOptions& options) const { options.env.push_back({"MESA_SHADER_CACHE_DIR", mPath}); }

private:
    std::string mPath;
};

double msPerFrame(const Sample& from, const Sample& to) {
    if (to.swaps <= from.swaps)
        return kNaN;
    return double(to.cpuNs - from.cpuNs) / 1e6 / double(to.swaps - from.swaps);
}

double coresUsed(const Sample& from, const Sample& to) {
    if (to.lastSwapNs <= from.lastSwapNs)
        return kNaN;
    return double(to.cpuNs - from.cpuNs) / double(to.lastSwapNs - from.lastSwapNs);
}

double framesPerSecond(const Sample& from, const Sample& to) {
    if (to.lastSwapNs <= from.lastSwapNs)
        return kNaN;
    return double(to.swaps - from.swaps) / (double(to.lastSwapNs - from.lastSwapNs) / 1e9);
}

// The highest CPU per frame over any stretch of `span` samples.
double busiestStretch(const std::vector<Sample>& samples, std::size_t span) {
    double busiest = kNaN;
    for (std::size_t i = 0; i + span < samples.size(); ++i) {
        const double ms = msPerFrame(samples[i], samples[i + span]);
        if (!std::isnan(ms) && !(ms <= busiest))
            busiest = ms;
    }
    return busiest;
}

double statusMib(int pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::size_t length = std::strlen(field);
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0)
            return std::strtod(line.c_str() + length, nullptr) / 1024.0;
    }
    return kNaN;
}

double peakRssMib(int pid) { return statusMib(pid, "VmHWM:"); }
double rssMib(int pid) { return statusMib(pid, "VmRSS:"); }

// What one run of a program gave; a figure it did not measure stays NaN.
struct Run {
    double startupS = kNaN;
    double msPerFrame = kNaN;
    double coresPerSecond = kNaN;
    double framesPerSecond = kNaN;
    double peakRssMib = kNaN;
    double longestOverMedian = kNaN;
};

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::string lastLines(const std::string& text, int count) {
    std::size_t at = text.size();
    for (int i = 0; i <= count && at != std::string::npos && at > 0; ++i)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
}

// A running program after its first frame.
class Session {
public:
    Session(TestSupport::RunningProgram& program, const SwapFile& swaps, std::int64_t firstSwapNs)
        : mProgram(program), mSwaps(swaps), mFirstSwapNs(firstSwapNs) {}

    // Waits until `seconds` after the first frame, or after the moment `since` marked.
    void at(double seconds) const { sleepUntilNs(mFirstSwapNs + std::int64_t(seconds * 1e9)); }
    void at(double seconds, std::int64_t since) const { sleepUntilNs(since + std::int64_t(seconds * 1e9)); }
    // Waits until "Ogre.log" holds `text` at least `count` times; the moment it was seen, or 0
    // when it was not.
    std::int64_t logged(const std::string& text, std::size_t count = 1) const {
        return mProgram.waitFor([&] { return countOf(mProgram.ogreLog(), text) >= count; }, kLogWait) ? monotonicNs()
                                                                                                     : 0;
    }
    std::size_t loggedCount(const std::string& text) const { return countOf(mProgram.ogreLog(), text); }
    // As logged, telling on stderr what did not come.
    std::int64_t expect(const std::string& text, std::size_t count = 1) const {
        const std::int64_t when = logged(text, count);
        if (!when)
            std::fprintf(stderr, "bench_frame: the game did not log \"%s\" (%zu times) within %.0f s\n%s", text.c_str(),
                         count, kLogWait, lastLines(mProgram.ogreLog(), 6).c_str());
        return when;
    }
    // A short press: the keyboard is polled once a frame, so the key stays down for a few; and
    // one xdotool lets it go, so that a slow start of a second one cannot make a press long
    // enough to count twice.
    void press(const char* key) const { mProgram.xdotool({"keydown", key, "sleep", "0.12", "keyup", key}); }
    Sample sample() const { return mSwaps.read(); }
    std::vector<std::int64_t> swapTimes(const Sample& from, const Sample& to) const {
        return mSwaps.swapTimes(from.swaps, to.swaps);
    }
    void keyDown(const char* key) const { mProgram.xdotool({"keydown", key}); }
    void keyUp(const char* key) const { mProgram.xdotool({"keyup", key}); }
    // Holds `key` until "Ogre.log" holds `text`: a frame of a driver that compiles can be
    // longer than a short press, which the keyboard, polled once a frame, then never sees.
    bool holdUntilLogged(const char* key, const std::string& text) const {
        return mProgram.holdKeyUntil(key, [&] { return countOf(mProgram.ogreLog(), text) > 0; }, kLogWait);
    }
    int pid() const { return mProgram.pid(); }
    bool exited() const { return mProgram.exited(); }

    Run run;

private:
    TestSupport::RunningProgram& mProgram;
    const SwapFile& mSwaps;
    std::int64_t mFirstSwapNs;
};

// Starts the program with the swap counter in it, waits for its first frame, lets `measure`
// drive and measure it, and ends it. A program that ends by itself first measures nothing.
Run measuredRun(const char* name, TestSupport::RunOptions options, const std::function<void(Session&)>& measure) {
    SwapFile swaps;
    options.env.push_back({"LD_PRELOAD", BENCH_SWAPS_LIBRARY});
    options.env.push_back({kSwapRecordVariable, swaps.path()});
    options.timeoutSeconds = 300;
    Run run;
    bool endedEarly = false;
    options.drive = [&](TestSupport::RunningProgram& program) {
        const std::int64_t launched = monotonicNs();
        while (swaps.read().swaps == 0) {
            if (program.exited() || monotonicNs() - launched > std::int64_t(60e9)) {
                endedEarly = true;
                return;
            }
            sleepUntilNs(monotonicNs() + 1000000);
        }
        Session session(program, swaps, swaps.read().firstSwapNs);
        session.run.startupS = double(swaps.read().firstSwapNs - launched) / 1e9;
        measure(session);
        if (program.exited()) {
            endedEarly = true;
            return;
        }
        run = session.run;
        kill(program.pid(), SIGKILL);
    };
    const TestSupport::RunResult result = TestSupport::runProgram(options);
    if (endedEarly) {
        std::fprintf(stderr, "bench_frame: %s ended before it was measured (exit %d, signal %d)\n%s", name,
                     result.exitCode, result.signal, lastLines(result.stderrText + result.ogreLog, 8).c_str());
        run = Run();
    }
    TestSupport::removeTree(result);
    return run;
}

// How a program is started: on all cores, or on the two given ones with Mesa's rasteriser on
// two threads (through a link to taskset in the copied tree, so that the measured process is
// the program itself once taskset has replaced itself with it).
struct Placement {
    std::string cores;  // empty: unpinned
};

TestSupport::RunOptions programOptions(const std::string& tree, const Placement& placement, const std::string& program,
                                       std::vector<std::string> args, std::function<void(const std::string&)> prepare) {
    TestSupport::RunOptions options = TestSupport::gameRunOptions();
    options.tree = tree;
    if (placement.cores.empty()) {
        options.program = "data/" + program;
        options.args = std::move(args);
    } else {
        options.program = "data/taskset";
        options.args = {"-c", placement.cores, "./" + program};
        options.args.insert(options.args.end(), args.begin(), args.end());
        options.env.push_back({"LP_NUM_THREADS", "2"});
    }
    const bool pinned = !placement.cores.empty();
    options.prepare = [prepare, pinned](const std::string& root) {
        if (pinned)
            fs::create_symlink("/usr/bin/taskset", root + "/data/taskset");
        if (prepare)
            prepare(root);
    };
    return options;
}

TestSupport::RunOptions gameOptions(const std::string& tree, std::vector<std::string> args = {},
                                    const Placement& placement = {}) {
    return programOptions(tree, placement, "solvane", std::move(args), [](const std::string& root) {
        std::ofstream(root + "/data/save.dat", std::ios::binary) << kAllStagesOpen;
    });
}

// The frame time, the cores used and the frame rate between `from` and `to` seconds after
// `since` (after the first frame when 0).
void measureStretch(Session& s, double from, double to, std::int64_t since = 0) {
    const auto waitFor = [&](double seconds) { since ? s.at(seconds, since) : s.at(seconds); };
    waitFor(from);
    const Sample first = s.sample();
    waitFor(to);
    const Sample last = s.sample();
    s.run.msPerFrame = msPerFrame(first, last);
    s.run.coresPerSecond = coresUsed(first, last);
    s.run.framesPerSecond = framesPerSecond(first, last);
}

Run floorRun(const std::string& tree) {
    const TestSupport::RunOptions options = programOptions(tree, {}, "bench_floor", {}, [](const std::string& root) {
        fs::copy_file(BENCH_FLOOR_PROGRAM, root + "/data/bench_floor");
    });
    return measuredRun("the floor", options, [](Session& s) {
        measureStretch(s, kFloorFrom, kFloorTo);
        s.run.peakRssMib = peakRssMib(s.pid());
    });
}

Run stageFloorRun(const std::string& tree, int stage, const Placement& placement = {}) {
    const TestSupport::RunOptions options =
        programOptions(tree, placement, "bench_stage_floor", {std::to_string(stage)}, [](const std::string& root) {
            fs::copy_file(BENCH_STAGE_FLOOR_PROGRAM, root + "/data/bench_stage_floor");
        });
    const std::string name = std::string("the ") + kStageNames[stage] + " stage floor";
    return measuredRun(name.c_str(), options, [](Session& s) {
        measureStretch(s, kStageFloorFrom, kStageFloorTo);
        s.run.peakRssMib = peakRssMib(s.pid());
    });
}

Run titleRun(const std::string& tree) {
    return measuredRun("the title", gameOptions(tree), [](Session& s) {
        measureStretch(s, kTitleFrom, kTitleTo);
    });
}

// The real way into a stage from the title (the `visit`-th time the title and the stage select
// open in this process): Z on the title opens the stage select, whose first half second takes
// no confirmation; Down moves the highlight one entry per press (0.2 s apart at least), and Z
// starts the highlighted stage. The moment the player entered, or 0.
std::int64_t enterStage(const Session& s, int stage, std::size_t visit = 1) {
    if (!s.expect(kTitleBegins, visit))
        return 0;
    // A Z still held from the result screen may already have opened the stage select.
    if (s.loggedCount(kStageSelectOpens) < visit) {
        sleepFor(0.3);
        s.press("z");
    }
    if (!s.expect(kStageSelectOpens, visit))
        return 0;
    sleepFor(0.8);
    for (int i = 0; i < stage; ++i) {
        s.press("Down");
        sleepFor(0.25);
    }
    s.press("z");
    if (!s.expect(kStageBegins, visit))
        return 0;
    const std::string begins = "Stage " + std::to_string(stage) + " (" + kStageNames[stage] + ") begins";
    if (!s.loggedCount(begins)) {
        std::fprintf(stderr, "bench_frame: the stage select started another stage than %s\n", kStageNames[stage]);
        return 0;
    }
    return s.expect("Stage " + std::to_string(stage) + ": the player enters");
}

// As enterStage, each key held until the game took it, for a game whose frames can be long.
// The moment the player entered, or 0; and in `begun` the moment the stage began.
std::int64_t enterStageHeld(const Session& s, int stage, std::int64_t& begun) {
    if (!s.expect(kTitleBegins))
        return 0;
    sleepFor(0.3);
    if (!s.holdUntilLogged("z", kStageSelectOpens))
        return 0;
    sleepFor(0.8);
    for (int i = 1; i <= stage; ++i) {
        if (!s.holdUntilLogged("Down", std::string("Stage select: ") + kStageNames[i] + " highlighted"))
            return 0;
        sleepFor(0.25);
    }
    if (!s.holdUntilLogged("z", kStageBegins))
        return 0;
    begun = monotonicNs();
    const std::string begins = "Stage " + std::to_string(stage) + " (" + kStageNames[stage] + ") begins";
    if (!s.loggedCount(begins)) {
        std::fprintf(stderr, "bench_frame: the stage select started another stage than %s\n", kStageNames[stage]);
        return 0;
    }
    return s.expect("Stage " + std::to_string(stage) + ": the player enters");
}

// True when the stage has ended by the time of this call (the player fell, most likely): what
// was measured then was not all of the stage.
bool stageEnded(const Session& s, int stage) {
    if (!s.loggedCount("Stage " + std::to_string(stage) + " ends"))
        return false;
    std::fprintf(stderr, "bench_frame: %s ended before its stretch was over\n", kStageNames[stage]);
    return true;
}

// From the moment the player of `stage` enters, `key` is held; the frames between `from` and
// `to` seconds later are measured, unless the stage ended meanwhile.
void heldKeyStretch(Session& s, int stage, const char* key, double from, double to) {
    const std::int64_t entered = enterStage(s, stage);
    if (!entered)
        return;
    s.keyDown(key);
    measureStretch(s, from, to, entered);
    s.keyUp(key);
    if (stageEnded(s, stage))
        s.run.msPerFrame = s.run.coresPerSecond = s.run.framesPerSecond = kNaN;
}

// Once the player enters, it runs forward.
Run runningRun(const std::string& tree, int stage, bool highQuality) {
    const std::string name = std::string(kStageNames[stage]) + (highQuality ? " in high quality" : "");
    return measuredRun(name.c_str(), gameOptions(tree, highQuality ? std::vector<std::string>{"hq"} : std::vector<std::string>{}),
                       [stage](Session& s) { heldKeyStretch(s, stage, "Up", kRunFrom, kRunTo); });
}

// Fire with its cloud full: the player turns on the spot, so that the view sweeps the arena
// as the stage floor's does.
Run fireRun(const std::string& tree, const Placement& placement = {}) {
    const char* name = placement.cores.empty() ? "Fire" : "Fire on two cores";
    return measuredRun(name, gameOptions(tree, {}, placement),
                       [](Session& s) { heldKeyStretch(s, kFire, "Left", kFireFrom, kFireTo); });
}

// The busiest moment of Water whose player has just entered: from the seventh second of play
// (less than a second later) the stage sends enemies; the player turns left and fires single
// shots, and a second after that holds the special key, which starts thunder mode at once (a
// new player has the energy for one): salvos of four feathers every tenth of a second for five
// seconds, on top of the shots, the enemies and the items they drop. The busiest second of
// those five counts.
Run busiestRun(const std::string& tree) {
    return measuredRun("the busiest Water", gameOptions(tree), [](Session& s) {
        const std::int64_t entered = enterStage(s, kWater);
        if (!entered)
            return;
        constexpr double kTick = 0.125;
        constexpr std::size_t kTicksPerSecond = 8;
        constexpr double kThunderFrom = 2;
        constexpr double kThunderTo = 7;
        std::vector<Sample> samples;
        bool shotHeld = false;
        s.keyDown("Left");
        for (int tick = 0;; ++tick) {
            const double t = 1 + tick * kTick;
            if (t > kThunderTo)
                break;
            s.at(t, entered);
            if (t >= kThunderFrom)
                samples.push_back(s.sample());
            // Held for one tick and let go for one: a short press fires a single shot.
            shotHeld = !shotHeld;
            if (shotHeld)
                s.keyDown("z");
            else
                s.keyUp("z");
            if (t == kThunderFrom)
                s.keyDown("x");
        }
        s.keyUp("z");
        s.keyUp("x");
        s.keyUp("Left");
        if (!stageEnded(s, kWater))
            s.run.msPerFrame = busiestStretch(samples, kTicksPerSecond);
    });
}

// A stage played as a player would, on an empty shader cache: from the player's entry it runs
// all along, turns for a second in every six, charges and lets the charge go, fires single
// shots and goes into thunder mode, each more than once. The frames from a second after the
// stage began to the end count.
constexpr double kColdPlay = 40;
constexpr double kColdFrom = 1;

struct HeldSpan {
    const char* key;
    double from;  // seconds after the player entered
    double to;
};

std::vector<HeldSpan> playerSpans() {
    std::vector<HeldSpan> spans = {{"Up", 0, kColdPlay}};
    for (double t = 3; t + 1 < kColdPlay; t += 6)
        spans.push_back({"Left", t, t + 1});
    for (double t : {5.0, 21.0})
        spans.push_back({"z", t, t + 2});
    for (double t = 9; t < 16; t += 0.5)
        spans.push_back({"z", t, t + 0.125});
    for (double t : {12.0, 30.0})
        spans.push_back({"x", t, t + 0.5});
    for (double t = 25; t < 36; t += 0.5)
        spans.push_back({"z", t, t + 0.125});
    return spans;
}

Run coldPlayRun(const std::string& tree, int stage) {
    const ColdShaderCache cache;
    TestSupport::RunOptions options = gameOptions(tree);
    cache.use(options);
    const std::string name = std::string(kStageNames[stage]) + " on an empty shader cache";
    return measuredRun(name.c_str(), options, [stage](Session& s) {
        std::int64_t begun = 0;
        const std::int64_t entered = enterStageHeld(s, stage, begun);
        if (!entered)
            return;
        s.at(kColdFrom, begun);
        const Sample first = s.sample();
        struct Change {
            double at;
            const char* key;
            bool down;
        };
        std::vector<Change> changes;
        for (const HeldSpan& span : playerSpans()) {
            changes.push_back({span.from, span.key, true});
            changes.push_back({span.to, span.key, false});
        }
        std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.at < b.at; });
        for (const Change& c : changes) {
            s.at(c.at, entered);
            c.down ? s.keyDown(c.key) : s.keyUp(c.key);
        }
        s.at(kColdPlay, entered);
        const Sample last = s.sample();
        if (stageEnded(s, stage))
            return;
        const std::vector<std::int64_t> times = s.swapTimes(first, last);
        s.run.longestOverMedian = longestOverMedian(times);
        // The three longest frames, and when they began, to stderr.
        std::vector<std::pair<std::int64_t, std::int64_t>> frames;
        for (std::size_t i = 1; i < times.size(); ++i)
            frames.push_back({times[i] - times[i - 1], times[i - 1]});
        std::sort(frames.rbegin(), frames.rend());
        std::string longest;
        for (std::size_t i = 0; i < frames.size() && i < 3; ++i) {
            char text[64];
            std::snprintf(text, sizeof text, " %.1f ms at %.2f s", double(frames[i].first) / 1e6,
                          double(frames[i].second - entered) / 1e9);
            longest += text;
        }
        std::fprintf(stderr, "  cold %s: longest frames (seconds after the player entered):%s\n", kStageNames[stage],
                     longest.c_str());
    });
}

Run coldStageFloorRun(const std::string& tree, int stage) {
    const ColdShaderCache cache;
    TestSupport::RunOptions options =
        programOptions(tree, {}, "bench_stage_floor", {std::to_string(stage)}, [](const std::string& root) {
            fs::copy_file(BENCH_STAGE_FLOOR_PROGRAM, root + "/data/bench_stage_floor");
        });
    cache.use(options);
    const std::string name = std::string("the ") + kStageNames[stage] + " stage floor on an empty shader cache";
    return measuredRun(name.c_str(), options, [](Session& s) {
        s.at(kStageFloorFrom);
        const Sample first = s.sample();
        s.at(kStageFloorTo);
        s.run.longestOverMedian = longestOverMedian(s.swapTimes(first, s.sample()));
    });
}

// All five stages in one process: title, stage select, a few seconds of the stage running, then
// Escape, the result screen and Z back to the title. The peak counts; the resident memory after
// each stage goes to stderr.
Run cycleRun(const std::string& tree) {
    return measuredRun("the cycle of all stages", gameOptions(tree), [](Session& s) {
        std::string trail;
        for (int stage = 0; stage < 5; ++stage) {
            const std::size_t visit = std::size_t(stage) + 1;
            const std::int64_t entered = enterStage(s, stage, visit);
            if (!entered)
                return;
            s.keyDown("Up");
            s.at(kCyclePlay, entered);
            s.keyUp("Up");
            s.press("Escape");
            if (!s.expect("Stage " + std::to_string(stage) + " ends"))
                return;
            // The result takes Z once it has shown for two seconds.
            sleepFor(2.6);
            trail += " " + std::to_string(int(std::lround(rssMib(s.pid()))));
            s.press("z");
        }
        if (!s.expect(kTitleBegins, 6))
            return;
        s.run.peakRssMib = peakRssMib(s.pid());
        std::fprintf(stderr, "  cycle: MiB resident on each result screen:%s; peak %.1f\n", trail.c_str(),
                     s.run.peakRssMib);
    });
}

double median(std::vector<double> values) {
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }), values.end());
    if (values.empty())
        return kNaN;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figure {
    const char* name;
    const char* format;
    // The runs it compares: the game's and its floor's, by the names of the table below.
    const char* gameRun;
    const char* floorRun;
    std::function<double(const Run&)> gameValue;
    std::function<double(const Run&)> floorValue;
};

double startupOf(const Run& r) { return r.startupS; }
double msOf(const Run& r) { return r.msPerFrame; }
double coresOf(const Run& r) { return r.coresPerSecond; }
double fpsOf(const Run& r) { return r.framesPerSecond; }
double rssOf(const Run& r) { return r.peakRssMib; }
double peakOf(const Run& r) { return r.longestOverMedian; }

const std::vector<Figure>& figures() {
    static const std::vector<Figure> table = {
        {"startup_s", "%.3f", "title", "floor", startupOf, startupOf},
        {"title_ms", "%.2f", "title", "floor", msOf, msOf},
        {"title_cpu_per_s", "%.3f", "title", "floor", coresOf, coresOf},
        {"water_ms", "%.2f", "water", "water_floor", msOf, msOf},
        {"life_ms", "%.2f", "life", "life_floor", msOf, msOf},
        {"fire_ms", "%.2f", "fire", "fire_floor", msOf, msOf},
        {"busiest_ms", "%.2f", "busiest", "water_floor", msOf, msOf},
        {"hq_ms", "%.2f", "hq", "water_floor", msOf, msOf},
        {"fire_fps_2cores", "%.1f", "fire_2cores", "fire_floor_2cores", fpsOf, fpsOf},
        {"cycle_rss_mib", "%.1f", "cycle", "water_floor", rssOf, rssOf},
        {"water_cold_peak", "%.2f", "water_cold", "water_floor_cold", peakOf, peakOf},
        {"fire_cold_peak", "%.2f", "fire_cold", "fire_floor_cold", peakOf, peakOf},
    };
    return table;
}

// The runs of a round, in the order they run.
struct RunKind {
    const char* name;
    std::function<Run(const std::string& tree, const Placement& twoCores)> start;
};

const std::vector<RunKind>& runKinds() {
    static const std::vector<RunKind> table = {
        {"floor", [](const std::string& t, const Placement&) { return floorRun(t); }},
        {"title", [](const std::string& t, const Placement&) { return titleRun(t); }},
        {"water_floor", [](const std::string& t, const Placement&) { return stageFloorRun(t, kWater); }},
        {"water", [](const std::string& t, const Placement&) { return runningRun(t, kWater, false); }},
        {"life_floor", [](const std::string& t, const Placement&) { return stageFloorRun(t, kLife); }},
        {"life", [](const std::string& t, const Placement&) { return runningRun(t, kLife, false); }},
        {"fire_floor", [](const std::string& t, const Placement&) { return stageFloorRun(t, kFire); }},
        {"fire", [](const std::string& t, const Placement&) { return fireRun(t); }},
        {"busiest", [](const std::string& t, const Placement&) { return busiestRun(t); }},
        {"hq", [](const std::string& t, const Placement&) { return runningRun(t, kWater, true); }},
        {"fire_floor_2cores", [](const std::string& t, const Placement& p) { return stageFloorRun(t, kFire, p); }},
        {"fire_2cores", [](const std::string& t, const Placement& p) { return fireRun(t, p); }},
        {"cycle", [](const std::string& t, const Placement&) { return cycleRun(t); }},
        {"water_floor_cold", [](const std::string& t, const Placement&) { return coldStageFloorRun(t, kWater); }},
        {"water_cold", [](const std::string& t, const Placement&) { return coldPlayRun(t, kWater); }},
        {"fire_floor_cold", [](const std::string& t, const Placement&) { return coldStageFloorRun(t, kFire); }},
        {"fire_cold", [](const std::string& t, const Placement&) { return coldPlayRun(t, kFire); }},
    };
    return table;
}

// The last two cores this process may run on, as taskset's list.
std::string lastTwoCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return "0,1";
    std::vector<int> allowed;
    for (int i = 0; i < CPU_SETSIZE; ++i) {
        if (CPU_ISSET(i, &set))
            allowed.push_back(i);
    }
    if (allowed.size() < 2)
        return "0,1";
    return std::to_string(allowed[allowed.size() - 2]) + "," + std::to_string(allowed.back());
}

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

int usage() {
    std::fprintf(stderr, "usage: bench_frame [--rounds N] [--tree DIR] [--only FIGURE,...] [--cores A,B]\n  figures:");
    for (const Figure& f : figures())
        std::fprintf(stderr, " %s", f.name);
    std::fprintf(stderr, "\n");
    return 2;
}

}

int main(int argc, char** argv) {
    int rounds = kDefaultRounds;
    std::string tree = TestSupport::builtTree();
    std::set<std::string> only;
    Placement twoCores{lastTwoCores()};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (arg == "--tree" && i + 1 < argc)
            tree = fs::absolute(argv[++i]).string();
        else if (arg == "--only" && i + 1 < argc) {
            for (const std::string& name : splitList(argv[++i]))
                only.insert(name);
        } else if (arg == "--cores" && i + 1 < argc)
            twoCores.cores = argv[++i];
        else
            return usage();
    }
    if (rounds < 1)
        return usage();
    std::vector<const Figure*> chosen;
    std::set<std::string> needed;
    std::set<std::string> unknown = only;
    for (const Figure& f : figures()) {
        if (!only.empty() && !only.count(f.name))
            continue;
        chosen.push_back(&f);
        needed.insert(f.gameRun);
        needed.insert(f.floorRun);
        unknown.erase(f.name);
    }
    if (!unknown.empty())
        return usage();
    if (!TestSupport::fileExists(tree + "/data/solvane")) {
        std::fprintf(stderr, "bench_frame: no game in %s/data\n", tree.c_str());
        return 1;
    }
    std::fprintf(stderr, "bench_frame: %s, %d rounds; two cores: %s\n", tree.c_str(), rounds, twoCores.cores.c_str());

    std::map<std::string, std::vector<Run>> runs;
    for (int round = 1; round <= rounds; ++round) {
        std::fprintf(stderr, "bench_frame: round %d of %d\n", round, rounds);
        for (const RunKind& kind : runKinds()) {
            if (!needed.count(kind.name))
                continue;
            const Run r = kind.start(tree, twoCores);
            runs[kind.name].push_back(r);
            std::fprintf(stderr,
                         "  %-18s startup %.3f s  %.2f ms/frame  %.3f cores  %.1f fps  peak %.1f MiB  longest/median %.2f\n",
                         kind.name, r.startupS, r.msPerFrame, r.coresPerSecond, r.framesPerSecond, r.peakRssMib,
                         r.longestOverMedian);
        }
    }
    for (const Figure* f : chosen) {
        std::vector<double> game, floor;
        for (const Run& r : runs[f->gameRun])
            game.push_back(f->gameValue(r));
        for (const Run& r : runs[f->floorRun])
            floor.push_back(f->floorValue(r));
        const double g = median(game);
        const double fl = median(floor);
        const std::string line = std::string("%s game ") + f->format + " floor " + f->format + " ratio %.2f\n";
        std::printf(line.c_str(), f->name, g, fl, g / fl);
    }
    std::printf("bench_frame: done\n");
    return 0;
}
