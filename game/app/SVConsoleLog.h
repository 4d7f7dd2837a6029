#pragma once

#include <OgreLog.h>

namespace Solvane {

// The engine log's echo on the terminal, in place of the engine's own: warnings and errors
// to stderr, the rest to stdout, with the control bytes of damaged files escaped. Messages
// logged with the debug output masked are not echoed (fatal errors print themselves).
class SVConsoleLog : public Ogre::LogListener {
public:
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool maskDebug,
                       const Ogre::String& logName, bool& skipThisMessage) override;
};

}
