/*
 * Turns the resource list, the plug-in capabilities and the engine configuration, already read
 * into plain records, into verdicts for the user. Each judge works alone on what it is given. The
 * resource list is judged line by line (missing or non-folder FileSystem locations, a folder seen
 * before) and then as a whole (whether the game's group has any location). The plug-ins are judged
 * against a fixed table of needs. The configuration is judged key by key against what its section
 * allows, which also yields the settings to apply.
 */
#include "game/rules/ConfigJudges.h"

#include <algorithm>

namespace Solvane {
namespace rules {

const char* const kGameResourceGroup = "General";
const char* const kRenderSystemSetting = "Render System";

namespace {

// What the plug-ins must make available, and the verdict when none does.
struct PluginNeed {
    const char* capability;
    Damage damage;
    const char* plugin;
    const char* detail;
};

// Both picture entries name the same plug-in, so a list without it gets two verdicts, one per
// extension.
constexpr PluginNeed kPluginNeeds[] = {
    {"particle emitters", Damage::PluginMissing, "Plugin_ParticleFX", "the particle scripts"},
    {"codec png", Damage::NoPictureCodec, "Codec_STBI", "png"},
    {"codec jpg", Damage::NoPictureCodec, "Codec_STBI", "jpg"},
};

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

}

std::vector<Verdict> judgeResourceLocations(const std::string& file, const std::vector<LocationOnDisk>& locations) {
    // An empty list yields only this verdict, not the one for the game's group as well.
    if (locations.empty())
        return {{Damage::NoLocation, file}};
    std::vector<Verdict> verdicts;
    bool gameGroupHasOne = false;
    for (std::size_t i = 0; i < locations.size(); ++i) {
        const LocationOnDisk& l = locations[i];
        gameGroupHasOne = gameGroupHasOne || l.location.group == kGameResourceGroup;
        // Only FileSystem locations are checked on disk; other types still go through the
        // duplicate and group checks.
        if (l.location.type == "FileSystem" && l.found == LocationOnDisk::Found::Missing)
            verdicts.push_back({Damage::MissingFolder, file, l.location.group, "", l.location.name});
        else if (l.location.type == "FileSystem" && l.found == LocationOnDisk::Found::NotFolder)
            verdicts.push_back({Damage::FileNotFolder, file, l.location.group, "", l.location.name});
        // The engine would read every script of it twice, and blame the second reading on
        // the script.
        const auto earlier = std::find_if(locations.begin(), locations.begin() + i, [&](const LocationOnDisk& e) {
            // An empty identity never matches, so two absent folders are not taken for one. A
            // third naming of one folder is reported against the first, since the search stops at
            // the earliest match.
            return !l.identity.empty() && e.identity == l.identity;
        });
        if (earlier != locations.begin() + i)
            verdicts.push_back({Damage::FolderTwice, file, "", "", describeLocations({l.location}),
                                describeLocations({earlier->location})});
    }
    // Checked once every line is seen; the verdict lists all the locations so the user sees which
    // groups were given instead.
    if (!gameGroupHasOne) {
        std::vector<ResourceLocation> named;
        for (const LocationOnDisk& l : locations)
            named.push_back(l.location);
        verdicts.push_back({Damage::GroupWithoutLocation, file, kGameResourceGroup, "", "", describeLocations(named)});
    }
    return verdicts;
}

std::vector<Verdict> judgePlugins(const std::string& file, const std::vector<std::string>& capabilities) {
    std::vector<Verdict> verdicts;
    for (const PluginNeed& need : kPluginNeeds) {
        if (std::find(capabilities.begin(), capabilities.end(), need.capability) == capabilities.end())
            verdicts.push_back({need.damage, file, "", "", need.plugin, need.detail});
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
        const std::string key = trimmed(s.key);
        // Matched trimmed but reported as written. An unknown key is left out of the settings.
        if (std::find(known->begin(), known->end(), key) == known->end()) {
            if (s.section.empty())
                configuration.verdicts.push_back({Damage::UnknownSetting, file, "", "", s.key, kRenderSystemSetting});
            else
                configuration.verdicts.push_back({Damage::UnknownOption, file, "", "", s.key, joined(*known)});
            continue;
        }
        // A key with no surrounding spaces is kept exactly, value included, even when the value
        // has spaces.
        if (key == s.key) {
            configuration.settings.push_back(s);
            continue;
        }
        // Key "Full Screen " with value " Yes" is set as "Full Screen" and "Yes", with a note
        // naming both spellings of the key.
        configuration.verdicts.push_back({Damage::SpacedOption, file, "", "", key, s.key});
        configuration.settings.push_back({s.section, key, trimmed(s.value)});
    }
    return configuration;
}

}
}
