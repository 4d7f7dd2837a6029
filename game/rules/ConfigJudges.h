#pragma once

#include "game/rules/ResourceLocations.h"
#include "game/rules/Verdicts.h"

#include <string>
#include <vector>

namespace Solvane {
namespace rules {

// The resource group the game reads its data set from.
extern const char* const kGameResourceGroup;

// A location of the resource list and what the file system holds under its name.
struct LocationOnDisk {
    enum class Found { Missing, Folder, NotFolder };
    ResourceLocation location;
    Found found;
    // The same for two names of one file or folder, empty when nothing is there.
    std::string identity;
};

// What the files a user edits by hand (the resource list, the plug-in list, the engine
// configuration) are found to hold that keeps the game from starting as meant.

// The faults of the resource list `file`, in the order of its lines.
std::vector<Verdict> judgeResourceLocations(const std::string& file, const std::vector<LocationOnDisk>& locations);

// The faults of the plug-in list `file`, from what the plug-ins it loaded made available:
// "particle emitters" when there is any emitter type, and "codec <extension>" for each
// picture type that can be read.
std::vector<Verdict> judgePlugins(const std::string& file, const std::vector<std::string>& capabilities);

// A setting of the engine configuration as the engine's reader splits it: nothing trimmed.
struct EngineSetting {
    std::string section;
    std::string key;
    std::string value;
};

struct RenderSystemOptions {
    std::string name;
    std::vector<std::string> options;
};

// The settings of the engine configuration, each as it is to be set (before the first section
// the file names the render system; a section named after a render system sets its options;
// any other section is for a render system not loaded, and is passed over), and the verdicts
// on it.
struct EngineConfiguration {
    std::vector<EngineSetting> settings;
    std::vector<Verdict> verdicts;
};

// The one setting before the first section: the render system to use.
extern const char* const kRenderSystemSetting;

EngineConfiguration readEngineConfiguration(const std::string& file, const std::vector<EngineSetting>& read,
                                            const std::vector<RenderSystemOptions>& renderSystems);

}
}
