/*
 * Parses a resource configuration text one line at a time, giving each setting the group of the
 * latest section header, and joins parsed locations back into one message line.
 */
#include "game/rules/ResourceLocations.h"

#include <sstream>

namespace Solvane {

std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return "";
    // The length runs to the last non-space byte inclusive; an all-space line has already returned
    // "" above.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::vector<ResourceLocation> parseResourceLocations(const std::string& text) {
    std::vector<ResourceLocation> locations;
    std::istringstream in(text);
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#' || line[0] == '@')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        // Example: "Zip=packs/a.zip" splits at '=', giving type "Zip" and name "packs/a.zip"; a
        // line with no tab, ':' or '=' is dropped.
        const std::size_t split = line.find_first_of("\t:=");
        if (split == std::string::npos)
            continue;
        // A run of separators such as ":=" is skipped whole, and a line ending at its separator
        // gets name "".
        const std::size_t valueStart = line.find_first_not_of("\t:=", split);
        ResourceLocation l;
        l.group = section;
        l.type = trimmed(line.substr(0, split));
        l.name = valueStart == std::string::npos ? "" : trimmed(line.substr(valueStart));
        locations.push_back(l);
    }
    return locations;
}

std::string describeLocations(const std::vector<ResourceLocation>& locations) {
    std::string text;
    for (const ResourceLocation& l : locations) {
        if (!text.empty())
            text += ", ";
        text += "[" + l.group + "] " + l.type + "=" + l.name;
    }
    return text;
}

}
