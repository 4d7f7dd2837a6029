#include "game/app/SVScriptManifest.h"

#include "game/app/SVScriptReports.h"
#include "game/rules/ListDigest.h"

#include <OgreException.h>
#include <OgreFontManager.h>
#include <OgreMaterialManager.h>
#include <OgreOverlayManager.h>
#include <OgreParticleSystemManager.h>

#include <algorithm>
#include <utility>

namespace Solvane {

namespace {

const char* const kEndWord = "end";
// Longer names are cut in a message: a damaged file can hold megabytes where a name should be.
const std::size_t kNameBytes = 80;

// The first `bytes` of `text`, not cut inside a UTF-8 sequence, and "..." when it is longer.
std::string shortened(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
        --end;
    return text.substr(0, end) + "...";
}

// The managers' indexes only: nothing is loaded for the check. The game copes without a
// compositor (no bloom) and the materials say which of their programs they lack, so those
// are listed, for their scripts' errors, but not looked up.
struct Kind {
    const char* keyword;
    const char* described;
    bool (*defined)(const std::string& name);  // nullptr: not looked up
};

const Kind kKinds[] = {
    {"material", "material",
     [](const std::string& name) { return Ogre::MaterialManager::getSingleton().resourceExists(name, Ogre::RGN_AUTODETECT); }},
    {"particle_system", "particle template",
     [](const std::string& name) { return Ogre::ParticleSystemManager::getSingleton().getTemplate(name) != nullptr; }},
    {"overlay", "overlay",
     [](const std::string& name) { return Ogre::OverlayManager::getSingleton().getByName(name) != nullptr; }},
    {"font", "font",
     [](const std::string& name) { return Ogre::FontManager::getSingleton().resourceExists(name, Ogre::RGN_AUTODETECT); }},
    {"compositor", "compositor", nullptr},
    {"vertex_program", "vertex program", nullptr},
    {"fragment_program", "fragment program", nullptr},
};

const Kind* kindOf(const std::string& keyword) {
    for (const Kind& kind : kKinds) {
        if (keyword == kind.keyword)
            return &kind;
    }
    return nullptr;
}

[[noreturn]] void refuse(const std::string& file, const std::string& why) {
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                "\"" + file + "\", the list of what the data set's scripts define, is damaged: " + why,
                "SVScriptManifest::parse");
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from)) {
        parts.push_back(line.substr(from, tab - from));
        from = tab + 1;
    }
    parts.push_back(line.substr(from));
    return parts;
}

bool isCount(const std::string& text, std::size_t expected) {
    return !text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos &&
           std::stoul(text) == expected;
}

}

SVScriptManifest SVScriptManifest::parse(const std::string& text, const std::string& file) {
    SVScriptManifest manifest;
    bool ended = false;
    std::size_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t newline = text.find('\n', at);
        const std::size_t end = newline == std::string::npos ? text.size() : newline;
        const std::vector<std::string> line = fields(text.substr(at, end - at));
        const std::size_t lineStart = at;
        at = end + 1;
        const std::string where = "line " + std::to_string(++number);
        if (ended)
            refuse(file, where + " follows its end line");
        if ((line.size() == 2 || line.size() == 3) && line[0] == kEndWord) {
            if (!isCount(line[1], manifest.mDefinitions.size()))
                refuse(file, "its end line does not count the " + std::to_string(manifest.mDefinitions.size()) +
                                 " definitions before it");
            if (line.size() != 3 || line[2] != rules::listDigest(text.substr(0, lineStart)))
                refuse(file, "its lines do not match the digest on its end line");
            ended = true;
            continue;
        }
        if (line.size() != 3 || line[0].empty() || line[1].empty() || line[2].empty())
            refuse(file, where + " is not a script, a kind and a name");
        if (!kindOf(line[1]))
            refuse(file, where + " names a kind of definition the game does not check: " +
                             shortened(line[1], kNameBytes));
        manifest.mDefinitions.push_back({line[0], line[1], line[2]});
    }
    if (!ended)
        refuse(file, number == 0 ? std::string("it is empty")
                                 : "it is cut short: no end line after line " + std::to_string(number));
    return manifest;
}

void SVScriptManifest::check(SVScriptReports& reports) const {
    // Each script once, in the order of the list, with its definitions.
    std::vector<std::pair<std::string, std::vector<const Definition*>>> scripts;
    for (const Definition& d : mDefinitions) {
        auto at = std::find_if(scripts.begin(), scripts.end(), [&d](const auto& s) { return s.first == d.script; });
        if (at == scripts.end())
            at = scripts.insert(scripts.end(), {d.script, {}});
        at->second.push_back(&d);
    }
    bool anyMet = false;
    for (const auto& s : scripts)
        anyMet = anyMet || reports.met(s.first);

    std::string text;
    const auto add = [&text](const std::string& sentence) {
        if (sentence.empty())
            return;
        if (!text.empty())
            text += ". ";
        text += sentence;
    };
    for (const auto& [script, definitions] : scripts) {
        const SVScriptReports::Met* met = reports.met(script);
        if ((met && met->skipped) || (!met && !anyMet))
            continue;
        const Definition* firstMissing = nullptr;
        std::size_t missing = 0;
        for (const Definition* d : definitions) {
            const Kind* kind = kindOf(d->kind);
            if (kind->defined && !kind->defined(d->name) && !missing++)
                firstMissing = d;
        }
        std::string undefined;
        if (firstMissing) {
            undefined = std::string(kindOf(firstMissing->kind)->described) + " " + firstMissing->name;
            if (missing > 1)
                undefined += " nor " + std::to_string(missing - 1) + " more of its definitions";
        }
        if (!met) {
            if (firstMissing)
                add("Script " + script + " is in no resource group, so it does not define " + undefined +
                    " (is the file missing?)");
            continue;
        }
        if (firstMissing)
            add("Script " + script + " of resource group " + met->group + " does not define " + undefined +
                " (is the file damaged?)");
        add(reports.tell(script, met->group));
    }
    if (!text.empty())
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, text, "SVScriptManifest::check");
}

}
