#include "game/app/SVScriptReports.h"

#include <OgreLogManager.h>

#include <cstring>

namespace Solvane {

namespace {

// The engine's own mark on the errors it logs.
const char* const kErrorMark = "Error: ";
// Enough to find what went wrong with the data set's programs; a data set that makes the
// engine say more is damaged anyway.
const std::size_t kMaxLogged = 200;

}

// The log is not touched here: it may be gone, and if not, its threads may still log.
SVScriptReports::~SVScriptReports() = default;

void SVScriptReports::attach(Ogre::Log* log) {
    detach();
    mThread = std::this_thread::get_id();
    mLog = log;
    if (mLog)
        mLog->addListener(this);
}

void SVScriptReports::detach() {
    if (mLog)
        mLog->removeListener(this);
    mLog = nullptr;
}

SVScriptReports::Watch::Watch(SVScriptReports& reports) : mReports(reports) {
    Ogre::ResourceGroupManager::getSingleton().addResourceGroupListener(&mReports);
    mReports.mWatching = true;
}

SVScriptReports::Watch::~Watch() {
    if (Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr())
        groups->removeResourceGroupListener(&mReports);
    if (!mReports.mScript.empty())
        mReports.mMet.push_back({mReports.mScript, mReports.mGroup, false, true});
    mReports.mScript.clear();
    mReports.mWatching = false;
}

void SVScriptReports::resourceGroupScriptingStarted(const Ogre::String& groupName, size_t) {
    mGroup = groupName;
}

void SVScriptReports::scriptParseStarted(const Ogre::String& scriptName, bool&) {
    mScript = scriptName;
}

// Met as it ends, read or skipped: a listener that skips a script may do so before this one
// hears it start.
void SVScriptReports::scriptParseEnded(const Ogre::String& scriptName, bool skipped) {
    mMet.push_back({scriptName, mGroup, skipped});
    mScript.clear();
}

// Textures and programs load while the scripts that name them are read; their errors name
// their own files and are not the script's.
void SVScriptReports::messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool,
                                    const Ogre::String&, bool&) {
    if (std::this_thread::get_id() != mThread || level < Ogre::LML_WARNING || (mScript.empty() && !mWatching))
        return;
    std::string error = message;
    if (error.compare(0, std::strlen(kErrorMark), kErrorMark) == 0)
        error.erase(0, std::strlen(kErrorMark));
    if (level < Ogre::LML_CRITICAL || mScript.empty() || message.find(mScript) == std::string::npos) {
        if (mLogged.size() < kMaxLogged)
            mLogged.push_back(error);
        return;
    }
    if (!mReports.empty() && mReports.back().script == mScript && mReports.back().group == mGroup) {
        ++mReports.back().more;
        return;
    }
    mReports.push_back({mScript, mGroup, error, 0});
}

rules::Verdict SVScriptReports::verdict(const Report& r) {
    return {rules::Damage::ScriptDamaged, r.script, r.group, "", "", r.first, static_cast<std::size_t>(r.more)};
}

std::string SVScriptReports::describe() const {
    std::vector<rules::Verdict> untold;
    for (const Report& r : mReports) {
        if (!r.told)
            untold.push_back(verdict(r));
    }
    return rules::describe(untold);
}

std::optional<rules::Verdict> SVScriptReports::tell(const std::string& script, const std::string& group) {
    for (Report& r : mReports) {
        if (r.script == script && r.group == group) {
            r.told = true;
            return verdict(r);
        }
    }
    return std::nullopt;
}

std::string SVScriptReports::firstError(const std::string& script, const std::string& group) const {
    for (const Report& r : mReports) {
        if (r.script == script && r.group == group)
            return r.first;
    }
    return "";
}

const SVScriptReports::Met* SVScriptReports::met(const std::string& script) const {
    for (const Met& m : mMet) {
        if (m.script == script)
            return &m;
    }
    return nullptr;
}

const SVScriptReports::Met* SVScriptReports::interrupted() const {
    for (const Met& m : mMet) {
        if (m.interrupted)
            return &m;
    }
    return nullptr;
}

std::string SVScriptReports::logged(const std::string& part) const {
    for (const std::string& message : mLogged) {
        if (message.find(part) != std::string::npos)
            return message;
    }
    return "";
}

}
