/*
 * Records every message of Ogre's default log into lines while the object lives, and answers
 * counts and joined text over what it recorded. The listener is added in the constructor and
 * removed in the destructor, so the LogManager singleton and its default log must exist for the
 * object's whole lifetime.
 */
#include "tests/support/LogCapture.h"

#include <OgreLogManager.h>

#include <algorithm>

namespace TestSupport {

LogCapture::LogCapture()
{
    Ogre::LogManager::getSingleton().getDefaultLog()->addListener(this);
}

LogCapture::~LogCapture()
{
    Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(this);
}

void LogCapture::messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool,
                               const Ogre::String&, bool&)
{
    // Only the message text is kept; the level, the debug mask and the log name are ignored, and
    // the message is never skipped.
    lines.push_back(message);
}

int LogCapture::count(const std::string& line) const
{
    // Exact whole-line equality: a line with any extra text does not count here.
    return int(std::count(lines.begin(), lines.end(), line));
}

int LogCapture::countContaining(const std::string& part) const
{
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

bool LogCapture::contains(const std::string& part) const
{
    return countContaining(part) > 0;
}

std::string LogCapture::text() const
{
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

}
