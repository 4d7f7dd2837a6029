/*
 * Splits an Ogre log text into lines and puts each line bearing a screenshot, passed or failed
 * mark into the matching list, keeping the text after the mark in log order.
 */
#include "tests/support/ScenarioLog.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace TestSupport {

namespace {
// What follows `mark` on the line (the log puts a time stamp before it); false without it.
bool after(const std::string& line, const char* mark, std::string& rest)
{
    // The mark may stand anywhere in the line; its first occurrence counts.
    const std::size_t at = line.find(mark);
    if (at == std::string::npos)
        return false;
    rest = line.substr(at + std::strlen(mark));
    return true;
}
}

bool ScenarioLog::hasPassed(const std::string& what) const
{
    return std::find(passed.begin(), passed.end(), what) != passed.end();
}

ScenarioLog readScenarioLog(const std::string& ogreLog)
{
    ScenarioLog log;
    std::istringstream in(ogreLog);
    std::string line, rest;
    while (std::getline(in, line)) {
        // The marks are tried in this order and a line goes into one list at most. A line carrying
        // none of them, such as a plain note, is dropped.
        if (after(line, kScenarioScreenshot, rest))
            log.screenshots.push_back(rest);
        else if (after(line, kScenarioPassed, rest))
            log.passed.push_back(rest);
        else if (after(line, kScenarioFailed, rest))
            log.failed.push_back(rest);
    }
    return log;
}

}
