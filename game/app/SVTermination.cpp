#include "game/app/SVTermination.h"

#include <OgreLogManager.h>

#include <csignal>
#include <cstring>
#include <string>

namespace Solvane {

namespace {

const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t caught = 0;
bool said = false;

extern "C" void onTermination(int number) {
    if (caught) {
        // Asked twice: the system's own end, at once.
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    caught = number;
}

}

void catchTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    // A wait for the lock or a message goes on after the signal: the game's own loop ends.
    action.sa_flags = SA_RESTART;
    for (int number : kSignals)
        sigaction(number, &action, nullptr);
}

bool terminationRequested() {
    const int number = caught;
    if (number && !said) {
        said = true;
        if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr())
            log->logMessage("Signal " + std::to_string(number) + " (" + strsignal(number) +
                                "): the game ends as when its window is closed",
                            Ogre::LML_CRITICAL);
    }
    return number != 0;
}

void resetTerminationForTests() {
    for (int number : kSignals)
        std::signal(number, SIG_DFL);
    caught = 0;
    said = false;
}

}
