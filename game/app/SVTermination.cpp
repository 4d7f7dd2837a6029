/*
 * Hands termination signals to the platform, which closes the windows, and ignores SIGPIPE;
 * logTermination then names the kept signal in the log once, and says nothing when no signal came
 * or no log manager exists.
 */
#include "game/app/SVTermination.h"

#include "platform/Window.h"

#include <OgreLogManager.h>

#include <csignal>
#include <cstring>
#include <string>

namespace Solvane {

namespace {

// Cleared only by the test reset.
bool said = false;

}

void catchTerminationSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    Platform::closeWindowsOnSignals();
}

void logTermination() {
    const int number = Platform::closingSignal();
    if (!number || said)
        return;
    said = true;
    if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr())
        log->logMessage("Signal " + std::to_string(number) + " (" + strsignal(number) +
                            "): the game ends as when its window is closed",
                        Ogre::LML_CRITICAL);
}

void resetTerminationForTests() {
    Platform::forgetClosingSignal();
    std::signal(SIGPIPE, SIG_DFL);
    said = false;
}

}
