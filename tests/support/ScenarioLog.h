#pragma once

#include <string>
#include <vector>

// What a scripted play (ScriptedPlay) writes to "Ogre.log", and the reading of it back in the
// tests that run the play.
namespace TestSupport {

inline constexpr char kScenarioNote[] = "scenario: ";
inline constexpr char kScenarioScreenshot[] = "scenario: screenshot ";
inline constexpr char kScenarioPassed[] = "scenario check passed: ";
inline constexpr char kScenarioFailed[] = "scenario check failed: ";

// The checks and screenshots of one play, in log order, each without its mark.
struct ScenarioLog {
    std::vector<std::string> passed;
    std::vector<std::string> failed;
    std::vector<std::string> screenshots;

    bool hasPassed(const std::string& what) const;
};

ScenarioLog readScenarioLog(const std::string& ogreLog);

}
