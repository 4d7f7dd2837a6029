// Preloaded into a measured program: counts its buffer swaps into the benchmark's record.
// The engine's GL render system calls glXSwapBuffers directly, so this one is found first.
#include "bench/SwapRecord.h"

#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using SwapBuffers = void (*)(Display*, GLXDrawable);

// The next definition in the search order; libGL itself when the engine opened it privately.
SwapBuffers realSwapBuffers() {
    // RTLD_NEXT looks past this library, so the counter never finds and calls itself.
    if (void* next = dlsym(RTLD_NEXT, "glXSwapBuffers"))
        return reinterpret_cast<SwapBuffers>(next);
    // RTLD_NOLOAD only opens libGL if it is already loaded; if nothing is found, frames still
    // count but nothing is drawn.
    void* gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
    return gl ? reinterpret_cast<SwapBuffers>(dlsym(gl, "glXSwapBuffers")) : nullptr;
}

std::int64_t nanoseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    // Seconds are scaled to nanoseconds: 2 s and 500 ns give 2000000500.
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

SwapRecord* mapRecord() {
    const char* path = std::getenv(kSwapRecordVariable);
    if (!path)
        return nullptr;
    const int fd = open(path, O_RDWR);
    if (fd < 0)
        return nullptr;
    void* memory = mmap(nullptr, sizeof(SwapRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    return memory == MAP_FAILED ? nullptr : static_cast<SwapRecord*>(memory);
}

unsigned long exitAfter() {
    const char* value = std::getenv(kExitAfterSwapsVariable);
    // If the variable is unset or not a number, this gives 0, which means the program never exits
    // on its own.
    return value ? std::strtoul(value, nullptr, 10) : 0;
}

template <class T>
void store(T& field, T value) {
    __atomic_store_n(&field, value, __ATOMIC_RELAXED);
}

}

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    // These statics are set up once, on the first swap.
    static const SwapBuffers real = realSwapBuffers();
    static SwapRecord* const record = mapRecord();
    static const unsigned long lastSwap = exitAfter();
    static std::uint64_t swaps = 0;

    if (real)
        real(display, drawable);
    // The count goes up after the real swap returns, so each time marks a swap's return.
    ++swaps;
    const std::int64_t now = nanoseconds(CLOCK_MONOTONIC);
    const std::int64_t cpu = nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
    if (record) {
        const std::uint64_t sequence = record->sequence;
        // An odd sequence tells the reader the fields are changing; the release fence keeps the
        // field stores from being seen before it.
        store(record->sequence, sequence + 1);
        __atomic_thread_fence(__ATOMIC_RELEASE);
        store(record->swaps, swaps);
        if (swaps == 1)
            store(record->firstSwapNs, now);
        store(record->lastSwapNs, now);
        // Swap n goes to slot (n - 1) mod kSwapHistory, so swap 1 lands in slot 0 and older times
        // get overwritten.
        store(record->swapNs[(swaps - 1) % kSwapHistory], now);
        store(record->cpuNs, cpu);
        __atomic_store_n(&record->sequence, sequence + 2, __ATOMIC_RELEASE);
    }
    // _exit ends the process without running exit handlers or static destructors.
    if (lastSwap && swaps >= lastSwap)
        _exit(0);
}
