#pragma once

#include <string>
#include <vector>

namespace Solvane {

// One location of "resources.cfg": archive `name` of `type` in resource group `group`.
struct ResourceLocation {
    std::string group;
    std::string type;
    std::string name;
};

// The locations of a resource configuration text in file order (sections as they come, and
// the settings of a section as they come), parsed as Ogre's configuration files are: '#'
// starts a comment line, "[name]" a section, and a setting is split at the first tab, ':' or
// '=' with white space trimmed. Settings before the first section belong to group "".
std::vector<ResourceLocation> parseResourceLocations(const std::string& text);

// `text` without the white space at its ends, as the engine's configuration reader trims a
// setting's key and value.
std::string trimmed(const std::string& text);

// The locations as a message names them: "[group] type=name", separated by commas.
std::string describeLocations(const std::vector<ResourceLocation>& locations);

}
