// Frame benchmark: the game against the floor of its stack. The floor (bench_floor) is the
// least a program with the game's plug-ins and engine configuration does to show frames: a
// 640 × 480 window and an empty scene, paced like the game. Every round runs the floor, then
// the game on its title, in the first stage, in the first stage in high quality and at the
// busiest moment of a stage; each run is a fresh copy of the runnable tree on an X server of
// its own.
// The figures are medians over the rounds, the ratio that of the two medians.
//
// Frames are buffer swaps, counted by a swap counter preloaded into each program, which also
// notes the process's CPU time (every thread, user and system) at each swap. CPU per frame is
// the CPU time between two swaps divided by the swaps between them.
//
//   startup_s        exec to the first frame (the game's is a title frame)
//   title_ms         CPU per frame on the title
//   action_ms        CPU per frame in the first stage (opened through the game's entry for
//                    tests), the player running
//   hq_ms            the same in high quality (bloom)
//   busiest_ms       CPU per frame over the busiest second of a stage: enemies, a thunder
//                    salvo, shots and items in flight, reached through the stage select
//   title_cpu_per_s  cores used per wall second on the title
//   action_rss_mib   peak resident memory after that stretch of the first stage
//
// Usage: bench_frame [--rounds N] [--tree DIR]
//   N    rounds, at least 5 (the default)
//   DIR  a runnable tree to measure instead of this build's (one built from another revision)
#include "bench/SwapRecord.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/ScratchDir.h"

#include <fcntl.h>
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
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kMinRounds = 5;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Seconds after the first frame: the steady stretch measured on the title and the floor.
constexpr double kSteadyFrom = 1;
constexpr double kSteadyTo = 4;
// A stage opened through the game's entry for tests begins with the first frame; its opening
// camera orbit lasts a little over six seconds, and then the player enters.
constexpr double kOrbitSeconds = 6.3;
// Seconds after the player enters: the stretch measured while the player runs.
constexpr double kActionFrom = 1;
constexpr double kActionTo = 4;
// Log lines of the game that the scenarios wait for.
const char* const kStageSelectOpens = "Stage select:";
const char* const kPlayerEnters = ": the player enters";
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

private:
    SwapRecord* mRecord = nullptr;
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

double peakRssMib(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return kNaN;
}

// What one run of a program gave; a figure it did not measure stays NaN.
struct Run {
    double startupS = kNaN;
    double msPerFrame = kNaN;
    double coresPerSecond = kNaN;
    double peakRssMib = kNaN;
};

// A running program after its first frame.
class Session {
public:
    Session(TestSupport::RunningProgram& program, const SwapFile& swaps, std::int64_t firstSwapNs)
        : mProgram(program), mSwaps(swaps), mFirstSwapNs(firstSwapNs) {}

    // Waits until `seconds` after the first frame, or after the moment `since` marked.
    void at(double seconds) const { sleepUntilNs(mFirstSwapNs + std::int64_t(seconds * 1e9)); }
    void at(double seconds, std::int64_t since) const { sleepUntilNs(since + std::int64_t(seconds * 1e9)); }
    // Waits for a line of "Ogre.log"; the moment it was seen, or 0 when it was not.
    std::int64_t logged(const char* text) const {
        return mProgram.waitForLog(text, kLogWait) ? monotonicNs() : 0;
    }
    // A short press: the keyboard is polled once a frame, so the key stays down for a few.
    void press(const char* key) const {
        keyDown(key);
        sleepUntilNs(monotonicNs() + 150000000);
        keyUp(key);
    }
    Sample sample() const { return mSwaps.read(); }
    void keyDown(const char* key) const { mProgram.xdotool({"keydown", key}); }
    void keyUp(const char* key) const { mProgram.xdotool({"keyup", key}); }
    int pid() const { return mProgram.pid(); }
    std::int64_t firstSwapNs() const { return mFirstSwapNs; }

    Run run;

private:
    TestSupport::RunningProgram& mProgram;
    const SwapFile& mSwaps;
    std::int64_t mFirstSwapNs;
};

std::string lastLines(const std::string& text, int count) {
    std::size_t at = text.size();
    for (int i = 0; i <= count && at != std::string::npos && at > 0; ++i)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
}

// Starts the program with the swap counter in it, waits for its first frame, lets `measure`
// drive and measure it, and ends it. A program that ends by itself first measures nothing.
Run measuredRun(const char* name, TestSupport::RunOptions options, const std::function<void(Session&)>& measure) {
    SwapFile swaps;
    options.env.push_back({"LD_PRELOAD", BENCH_SWAPS_LIBRARY});
    options.env.push_back({kSwapRecordVariable, swaps.path()});
    options.timeoutSeconds = 120;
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

TestSupport::RunOptions gameOptions(const std::string& tree) {
    TestSupport::RunOptions options = TestSupport::gameRunOptions();
    options.tree = tree;
    return options;
}

void measureSteady(Session& s) {
    s.at(kSteadyFrom);
    const Sample from = s.sample();
    s.at(kSteadyTo);
    const Sample to = s.sample();
    s.run.msPerFrame = msPerFrame(from, to);
    s.run.coresPerSecond = coresUsed(from, to);
    s.run.peakRssMib = peakRssMib(s.pid());
}

Run floorRun(const std::string& tree) {
    TestSupport::RunOptions options = gameOptions(tree);
    options.program = "data/bench_floor";
    options.prepare = [](const std::string& root) { fs::copy_file(BENCH_FLOOR_PROGRAM, root + "/data/bench_floor"); };
    return measuredRun("the floor", options, measureSteady);
}

Run titleRun(const std::string& tree) { return measuredRun("the title", gameOptions(tree), measureSteady); }

// Straight into the first stage through the game's entry for tests; once the player enters,
// it runs forward.
Run actionRun(const std::string& tree, bool highQuality) {
    TestSupport::RunOptions options = gameOptions(tree);
    options.env.push_back({"SOLVANE_ACTION_STAGE", "0"});
    if (highQuality)
        options.args = {"hq"};
    return measuredRun(highQuality ? "the high-quality action scene" : "the action scene", options, [](Session& s) {
        const std::int64_t entered = s.firstSwapNs() + std::int64_t(kOrbitSeconds * 1e9);
        s.at(0, entered);
        s.keyDown("Up");
        s.at(kActionFrom, entered);
        const Sample from = s.sample();
        s.at(kActionTo, entered);
        const Sample to = s.sample();
        s.keyUp("Up");
        s.run.msPerFrame = msPerFrame(from, to);
        s.run.peakRssMib = peakRssMib(s.pid());
    });
}

// The busiest moment of a stage whose player has just entered: from the seventh second of
// play (less than a second later) the stage sends enemies; the player turns left and fires
// single shots, and a second after that holds the special key, which starts thunder mode at
// once (a new player has the energy for one): salvos of four feathers every tenth of a second
// for five seconds, on top of the shots, the enemies and the items they drop. The busiest
// second of those five counts.
void playBusiest(Session& s, std::int64_t entered) {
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
    s.run.msPerFrame = busiestStretch(samples, kTicksPerSecond);
}

// The real way into a stage: Z on the title opens the stage select, whose first half second
// takes no confirmation; Z there starts the first stage.
Run busiestThroughStageSelect(const std::string& tree) {
    return measuredRun("the busiest stage", gameOptions(tree), [](Session& s) {
        s.at(0.5);
        s.press("z");
        const std::int64_t opened = s.logged(kStageSelectOpens);
        if (!opened)
            return;
        s.at(0.8, opened);
        s.press("z");
        if (const std::int64_t entered = s.logged(kPlayerEnters))
            playBusiest(s, entered);
    });
}

// For a tree without the stage select: the same play in an action scene opened through the
// game's entry for tests.
Run busiestFromActionEntry(const std::string& tree) {
    TestSupport::RunOptions options = gameOptions(tree);
    options.env.push_back({"SOLVANE_ACTION_STAGE", "0"});
    return measuredRun("the busiest action scene", options,
                       [](Session& s) { playBusiest(s, s.firstSwapNs() + std::int64_t(kOrbitSeconds * 1e9)); });
}

bool hasStageSelect(const std::string& tree) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(tree + "/data/media", ec)) {
        if (entry.path().extension() == ".overlay" &&
            TestSupport::readFile(entry.path().string()).find("stage_select/display") != std::string::npos)
            return true;
    }
    return false;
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
    std::vector<double> game;
    std::vector<double> floor;
};

void printFigure(const Figure& f) {
    const double game = median(f.game);
    const double floor = median(f.floor);
    const std::string line = std::string("%s game ") + f.format + " floor " + f.format + " ratio %.2f\n";
    std::printf(line.c_str(), f.name, game, floor, game / floor);
}

int usage() {
    std::fprintf(stderr, "usage: bench_frame [--rounds N] [--tree DIR]   (N at least %d)\n", kMinRounds);
    return 2;
}

}

int main(int argc, char** argv) {
    int rounds = kMinRounds;
    std::string tree = TestSupport::builtTree();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (arg == "--tree" && i + 1 < argc)
            tree = fs::absolute(argv[++i]).string();
        else
            return usage();
    }
    if (rounds < kMinRounds)
        return usage();
    if (!TestSupport::fileExists(tree + "/data/solvane")) {
        std::fprintf(stderr, "bench_frame: no game in %s/data\n", tree.c_str());
        return 1;
    }
    const bool stageSelect = hasStageSelect(tree);
    std::fprintf(stderr, "bench_frame: %s; busiest_ms %s\n", tree.c_str(),
                 stageSelect ? "through the stage select" : "from the SOLVANE_ACTION_STAGE entry (no stage select)");

    Figure startup{"startup_s", "%.3f", {}, {}}, title{"title_ms", "%.2f", {}, {}},
        action{"action_ms", "%.2f", {}, {}}, hq{"hq_ms", "%.2f", {}, {}}, busiest{"busiest_ms", "%.2f", {}, {}},
        cores{"title_cpu_per_s", "%.3f", {}, {}}, rss{"action_rss_mib", "%.1f", {}, {}};
    for (int round = 1; round <= rounds; ++round) {
        std::fprintf(stderr, "bench_frame: round %d of %d\n", round, rounds);
        const Run f = floorRun(tree);
        const Run t = titleRun(tree);
        const Run a = actionRun(tree, false);
        const Run h = actionRun(tree, true);
        const Run b = stageSelect ? busiestThroughStageSelect(tree) : busiestFromActionEntry(tree);
        startup.game.push_back(t.startupS);
        startup.floor.push_back(f.startupS);
        title.game.push_back(t.msPerFrame);
        action.game.push_back(a.msPerFrame);
        hq.game.push_back(h.msPerFrame);
        busiest.game.push_back(b.msPerFrame);
        for (Figure* perFrame : {&title, &action, &hq, &busiest})
            perFrame->floor.push_back(f.msPerFrame);
        cores.game.push_back(t.coresPerSecond);
        cores.floor.push_back(f.coresPerSecond);
        rss.game.push_back(a.peakRssMib);
        rss.floor.push_back(f.peakRssMib);
        std::fprintf(stderr, "  floor %.3f s %.2f ms %.3f cores %.1f MiB | title %.3f s %.2f ms %.3f cores"
                             " | action %.2f ms %.1f MiB | hq %.2f ms | busiest %.2f ms\n",
                     f.startupS, f.msPerFrame, f.coresPerSecond, f.peakRssMib, t.startupS, t.msPerFrame,
                     t.coresPerSecond, a.msPerFrame, a.peakRssMib, h.msPerFrame, b.msPerFrame);
    }
    for (const Figure* f : {&startup, &title, &action, &hq, &busiest, &cores, &rss})
        printFigure(*f);
    std::printf("bench_frame: done\n");
    return 0;
}
