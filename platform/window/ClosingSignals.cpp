#include "platform/Window.h"

#include <csignal>

namespace Platform {

namespace {

const int kClosingSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t gClosingSignal = 0;

extern "C" void onClosingSignal(int number) {
    if (gClosingSignal) {
        // Asked twice: the system's own end, at once.
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    gClosingSignal = number;
}

}

void closeWindowsOnSignals() {
    struct sigaction action {};
    action.sa_handler = onClosingSignal;
    sigemptyset(&action.sa_mask);
    // A wait for a lock or a message goes on after the signal: the program's own loop ends.
    action.sa_flags = SA_RESTART;
    for (int number : kClosingSignals)
        sigaction(number, &action, nullptr);
}

int closingSignal() {
    return gClosingSignal;
}

void forgetClosingSignal() {
    for (int number : kClosingSignals)
        std::signal(number, SIG_DFL);
    gClosingSignal = 0;
}

}
