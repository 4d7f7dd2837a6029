#pragma once

#include <OgreLog.h>

#include <string>
#include <vector>

namespace TestSupport {

// Everything the default Ogre log says while it lives.
class LogCapture : public Ogre::LogListener {
public:
    LogCapture();
    ~LogCapture() override;
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool maskDebug,
                       const Ogre::String& logName, bool& skipThisMessage) override;

    // Lines equal to `line`.
    int count(const std::string& line) const;
    // Lines that hold `part`.
    int countContaining(const std::string& part) const;
    bool contains(const std::string& part) const;
    // All lines, each ended by a newline, for a failure message.
    std::string text() const;

    std::vector<std::string> lines;
};

}
