#pragma once

#include "game/rules/Verdicts.h"

#include <OgreLog.h>
#include <OgreResourceGroupManager.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Solvane {

// The errors the engine reports while it reads the scripts of the resource groups, and which
// scripts the groups came to. A damaged script is read as far as it goes and the engine goes
// on; what it failed to define would surface later as a missing material, template, overlay
// or font, in words that name no file. Which script and line went wrong the engine says only
// in its log, as it reads them (its lexer's unmatched brackets reach no compiler listener), so
// the errors are taken from there: those logged while a script is read that name that script.
class SVScriptReports : public Ogre::ResourceGroupListener, public Ogre::LogListener {
public:
    SVScriptReports() = default;
    ~SVScriptReports() override;
    SVScriptReports(const SVScriptReports&) = delete;
    SVScriptReports& operator=(const SVScriptReports&) = delete;

    // Listens to `log` from now on. The engine's worker threads log too, and a log's listeners
    // may change only while no other thread logs: attach before the engine starts them, and
    // detach after they have ended. Only this thread's messages count.
    void attach(Ogre::Log* log);
    void detach();

    // Follows the scripts that the resource groups read while it lives, and keeps the warnings
    // and errors logged meanwhile. A script that was still being read as it ends, when an
    // exception stopped the reading, is met as interrupted.
    class Watch {
    public:
        explicit Watch(SVScriptReports& reports);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        SVScriptReports& mReports;
    };

    void resourceGroupScriptingStarted(const Ogre::String& groupName, size_t scriptCount) override;
    void scriptParseStarted(const Ogre::String& scriptName, bool& skipThisScript) override;
    void scriptParseEnded(const Ogre::String& scriptName, bool skipped) override;
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool maskDebug,
                       const Ogre::String& logName, bool& skipThisMessage) override;

    // One sentence for each script that was reported and not yet told, in the order they were
    // read, naming the script and the engine's first error in it, with the count of the
    // others. Empty when there is none.
    std::string describe() const;
    // The damage of `script` of `group` alone, which describe leaves out from now on; none
    // when it was not reported.
    std::optional<rules::Verdict> tell(const std::string& script, const std::string& group);
    // The engine's first error in `script` of `group`, as it gave it; empty when it gave none.
    std::string firstError(const std::string& script, const std::string& group) const;

    // A script that a resource group came to, whether read, skipped by a listener or left
    // unfinished when an exception stopped the reading.
    struct Met {
        std::string script;
        std::string group;
        bool skipped = false;
        bool interrupted = false;
    };
    // The first group that came to `script`; nullptr when none did.
    const Met* met(const std::string& script) const;
    // The script whose reading an exception stopped; nullptr when none was stopped.
    const Met* interrupted() const;

    // The first warning or error logged on this thread while a watch lived that holds `part`
    // (a program's name, a file's), other than those told as a script's errors; empty when
    // none did. What the engine says of a program it could not build names the program, not
    // the script that defines it.
    std::string logged(const std::string& part) const;

private:
    struct Report {
        std::string script;
        std::string group;
        std::string first;
        int more = 0;
        bool told = false;
    };
    static rules::Verdict verdict(const Report& report);

    std::vector<Report> mReports;
    std::vector<Met> mMet;
    std::string mGroup;
    std::string mScript;  // the script being read; empty between scripts
    bool mWatching = false;
    std::vector<std::string> mLogged;
    Ogre::Log* mLog = nullptr;
    std::thread::id mThread;
};

}
