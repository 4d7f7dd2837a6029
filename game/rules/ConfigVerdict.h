#pragma once

#include "game/rules/ResourceLocations.h"

#include <string>
#include <vector>

namespace Solvane {
namespace rules {

// What one of the files a user edits by hand (the resource list, the plug-in list, the engine
// configuration) is found to hold that keeps the game from starting as meant.
struct ConfigVerdict {
    enum class Kind {
        NoLocation,           // the resource list names no location at all
        MissingFolder,        // thing: the folder; detail: its resource group
        FileNotFolder,        // thing: the file; detail: the resource group it is named for
        FolderTwice,          // thing: the later location; detail: the earlier one of the same folder
        GroupWithoutLocation, // thing: the group the game reads; detail: the locations named
        PluginMissing,        // thing: the plug-in; detail: what needs it
        NoPictureCodec,       // thing: a plug-in that would read them; detail: the pictures' type
        UnknownOption,        // thing: the option; detail: the options its render system has
        UnknownSetting,       // thing: the setting; detail: what may stand before the first section
        SpacedOption,         // thing: the option as the render system names it; detail: as written
    };
    Kind kind;
    std::string file;
    std::string thing;
    std::string detail;
};

// How a verdict weighs: a note is logged and the game goes on; the others end the start,
// naming what was not found or what is wrong.
enum class VerdictWeight { Note, NotFound, Invalid };

VerdictWeight weightOf(ConfigVerdict::Kind kind);

// The words of a verdict: the file to mend, and its fault first.
std::string describe(const ConfigVerdict& verdict);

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

// The faults of the resource list `file`, in the order of its lines.
std::vector<ConfigVerdict> judgeResourceLocations(const std::string& file,
                                                  const std::vector<LocationOnDisk>& locations);

// The faults of the plug-in list `file`, from what the plug-ins it loaded made available:
// "particle emitters" when there is any emitter type, and "codec <extension>" for each
// picture type that can be read.
std::vector<ConfigVerdict> judgePlugins(const std::string& file, const std::vector<std::string>& capabilities);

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
    std::vector<ConfigVerdict> verdicts;
};

// The one setting before the first section: the render system to use.
extern const char* const kRenderSystemSetting;

EngineConfiguration readEngineConfiguration(const std::string& file, const std::vector<EngineSetting>& read,
                                            const std::vector<RenderSystemOptions>& renderSystems);

}
}
