/*
 * Judges the hand-edited start-up files into ConfigVerdicts, and turns each verdict into its
 * weight and its words. A verdict carries only a kind and three strings. kVerdictWords maps the
 * kind to a weight and a template that describe fills from those strings, so judging and wording
 * meet only through the kind and the meaning each kind gives thing and detail. The resource list
 * is judged line by line and then as a whole, the plug-ins against a fixed table of needs, and the
 * engine configuration key by key, which also yields the settings to apply.
 */
#include "game/rules/ConfigVerdict.h"

#include <algorithm>

namespace Solvane {
namespace rules {

const char* const kGameResourceGroup = "General";
const char* const kRenderSystemSetting = "Render System";

namespace {

using Kind = ConfigVerdict::Kind;

// In the words, %f stands for the file, %t for the thing named and %d for the detail.
struct VerdictWords {
    Kind kind;
    VerdictWeight weight;
    const char* words;
};

// Every kind needs an entry here. wordsOf falls back to the first entry, so a kind left out would
// be worded and weighed as NoLocation.
constexpr VerdictWords kVerdictWords[] = {
    {Kind::NoLocation, VerdictWeight::NotFound, "\"%f\" names no resource location"},
    {Kind::MissingFolder, VerdictWeight::NotFound,
     "\"%f\" names the folder \"%t\" for resource group %d, which does not exist"},
    {Kind::FileNotFolder, VerdictWeight::Invalid,
     "\"%f\" names \"%t\" for resource group %d, which is a file, not a folder"},
    {Kind::FolderTwice, VerdictWeight::Invalid, "\"%f\" lists the same folder twice, as %d and as %t"},
    {Kind::GroupWithoutLocation, VerdictWeight::NotFound,
     "\"%f\" gives resource group %t, the group the game reads, no location (it names %d)"},
    {Kind::PluginMissing, VerdictWeight::NotFound, "\"%f\" loads no %t, the plug-in that %d need"},
    {Kind::NoPictureCodec, VerdictWeight::NotFound,
     "\"%f\" loads no plug-in that reads the data set's pictures (%d), such as %t"},
    {Kind::UnknownOption, VerdictWeight::Invalid,
     "\"%f\" sets \"%t\", an option the render system does not have (its options: %d)"},
    {Kind::UnknownSetting, VerdictWeight::Invalid,
     "\"%f\" sets \"%t\" before its first section, where only \"%d\" belongs"},
    {Kind::SpacedOption, VerdictWeight::Note,
     "\"%f\" writes option %t as \"%d\", with spaces around its \"=\": it is read as %t"},
};

// A linear scan in table order; the first entry with the kind wins.
const VerdictWords& wordsOf(Kind kind) {
    for (const VerdictWords& w : kVerdictWords) {
        if (w.kind == kind)
            return w;
    }
    return kVerdictWords[0];
}

// What the plug-ins must make available, and the verdict when none does.
struct PluginNeed {
    const char* capability;
    Kind kind;
    const char* plugin;
    const char* detail;
};

// Both picture entries name the same plug-in, so a list without it gets two verdicts, one for png
// and one for jpg.
constexpr PluginNeed kPluginNeeds[] = {
    {"particle emitters", Kind::PluginMissing, "Plugin_ParticleFX", "the particle scripts"},
    {"codec png", Kind::NoPictureCodec, "Codec_STBI", "png"},
    {"codec jpg", Kind::NoPictureCodec, "Codec_STBI", "jpg"},
};

// Strips spaces, tabs, carriage returns and newlines at both ends. "  Yes\r" becomes "Yes", and an
// all-blank string becomes empty.
std::string trim(const std::string& s) {
    const char* space = " \t\r\n";
    const std::size_t first = s.find_first_not_of(space);
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// Comma-separated names for a verdict's detail; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

}

VerdictWeight weightOf(Kind kind) { return wordsOf(kind).weight; }

// A % followed by f or t takes the file or the thing; followed by any other character it takes the
// detail. A % at the very end is copied as is. A placeholder may recur: SpacedOption uses %t
// twice.
std::string describe(const ConfigVerdict& verdict) {
    const std::string words = wordsOf(verdict.kind).words;
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == '%' && i + 1 < words.size()) {
            const char field = words[++i];
            // MissingFolder with file "resources.cfg", thing "media" and detail "General" reads:
            // "resources.cfg" names the folder "media" for resource group General, which does not
            // exist.
            text += field == 'f' ? verdict.file : field == 't' ? verdict.thing : verdict.detail;
        } else {
            text += words[i];
        }
    }
    return text;
}

std::vector<ConfigVerdict> judgeResourceLocations(const std::string& file,
                                                  const std::vector<LocationOnDisk>& locations) {
    // An empty list yields only this verdict, not the one for the game's group as well.
    if (locations.empty())
        return {{Kind::NoLocation, file, "", ""}};
    std::vector<ConfigVerdict> verdicts;
    bool gameGroupHasOne = false;
    for (std::size_t i = 0; i < locations.size(); ++i) {
        const LocationOnDisk& l = locations[i];
        gameGroupHasOne = gameGroupHasOne || l.location.group == kGameResourceGroup;
        // Only FileSystem locations are checked on disk; other types still go through the
        // duplicate and group checks.
        if (l.location.type == "FileSystem" && l.found == LocationOnDisk::Found::Missing)
            verdicts.push_back({Kind::MissingFolder, file, l.location.name, l.location.group});
        else if (l.location.type == "FileSystem" && l.found == LocationOnDisk::Found::NotFolder)
            verdicts.push_back({Kind::FileNotFolder, file, l.location.name, l.location.group});
        // The engine would read every script of it twice, and blame the second reading on
        // the script.
        const auto earlier = std::find_if(locations.begin(), locations.begin() + i, [&](const LocationOnDisk& e) {
            // An empty identity never matches, so two absent folders are not taken for one. The
            // search stops at the earliest match, so a third naming is reported against the first.
            return !l.identity.empty() && e.identity == l.identity;
        });
        // Thing is this later line and detail the earlier one, which the FolderTwice words print
        // earlier first.
        if (earlier != locations.begin() + i)
            verdicts.push_back(
                {Kind::FolderTwice, file, describeLocations({l.location}), describeLocations({earlier->location})});
    }
    // Checked once every line is seen; the detail lists all the locations so the user sees which
    // groups were given instead.
    if (!gameGroupHasOne) {
        std::vector<ResourceLocation> named;
        for (const LocationOnDisk& l : locations)
            named.push_back(l.location);
        verdicts.push_back({Kind::GroupWithoutLocation, file, kGameResourceGroup, describeLocations(named)});
    }
    return verdicts;
}

std::vector<ConfigVerdict> judgePlugins(const std::string& file, const std::vector<std::string>& capabilities) {
    std::vector<ConfigVerdict> verdicts;
    for (const PluginNeed& need : kPluginNeeds) {
        if (std::find(capabilities.begin(), capabilities.end(), need.capability) == capabilities.end())
            verdicts.push_back({need.kind, file, need.plugin, need.detail});
    }
    return verdicts;
}

// The engine's own reader takes a key and a value as written, spaces and all, and refuses a
// key it does not know: a key written with spaces around its "=" is plainly meant as the
// option it names, and is read so, with its value trimmed too.
EngineConfiguration readEngineConfiguration(const std::string& file, const std::vector<EngineSetting>& read,
                                            const std::vector<RenderSystemOptions>& renderSystems) {
    EngineConfiguration configuration;
    const std::vector<std::string> headSettings = {kRenderSystemSetting};
    for (const EngineSetting& s : read) {
        // Before the first section the only known key is the render system. Otherwise the first
        // render system with the section's name supplies the known options.
        const std::vector<std::string>* known = s.section.empty() ? &headSettings : nullptr;
        for (const RenderSystemOptions& r : renderSystems) {
            if (!known && r.name == s.section)
                known = &r.options;
        }
        // A section for a render system that is not loaded is dropped without a verdict.
        if (!known)
            continue;
        const std::string key = trim(s.key);
        // Matched trimmed but reported as written. An unknown key is left out of the settings.
        if (std::find(known->begin(), known->end(), key) == known->end()) {
            if (s.section.empty())
                configuration.verdicts.push_back({Kind::UnknownSetting, file, s.key, kRenderSystemSetting});
            else
                configuration.verdicts.push_back({Kind::UnknownOption, file, s.key, joined(*known)});
            continue;
        }
        // A key with no surrounding spaces is kept exactly, value included, even when the value
        // has spaces.
        if (key == s.key) {
            configuration.settings.push_back(s);
            continue;
        }
        // Key "Full Screen " with value " Yes" is set as "Full Screen" and "Yes". The
        // Note-weighted verdict names both spellings, and the game goes on.
        configuration.verdicts.push_back({Kind::SpacedOption, file, key, s.key});
        configuration.settings.push_back({s.section, key, trim(s.value)});
    }
    return configuration;
}

}
}
