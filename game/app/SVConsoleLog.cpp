/*
 * Sends each engine log message whose debug output is not masked to stderr or stdout by its level,
 * escaping it for the terminal first.
 */
#include "game/app/SVConsoleLog.h"

#include "game/rules/TerminalText.h"

#include <iostream>

namespace Solvane {

void SVConsoleLog::messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level,
                                 bool maskDebug, const Ogre::String&, bool&) {
    if (maskDebug)
        return;
    // Levels compare as ordered values, so both LML_WARNING and LML_CRITICAL go to stderr.
    std::ostream& out = level >= Ogre::LML_WARNING ? std::cerr : std::cout;
    out << rules::terminalSafe(message) << std::endl;
}

}
