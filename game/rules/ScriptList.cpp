/*
 * Reads the build's list of script definitions through the digest-checked list reader, refusing
 * any line that is not three non-empty fields with a known kind keyword.
 */
#include "game/rules/ScriptList.h"

#include "game/rules/ListDigest.h"
#include "game/rules/Verdicts.h"

namespace Solvane {
namespace rules {

namespace {

// The program flag is set only for the vertex and fragment program keywords.
const ScriptKind kKinds[] = {
    {"material", "material", false},
    {"particle_system", "particle template", false},
    {"overlay", "overlay", false},
    {"font", "font", false},
    {"compositor", "compositor", false},
    {"vertex_program", "vertex program", true},
    {"fragment_program", "fragment program", true},
};

}

const ScriptKind* scriptKindOf(const std::string& keyword) {
    for (const ScriptKind& kind : kKinds) {
        if (keyword == kind.keyword)
            return &kind;
    }
    return nullptr;
}

ScriptList readScriptList(const std::string& text) {
    // The validator returns an empty string to accept a line, otherwise the reason it is refused;
    // an unknown keyword is quoted shortened to kNameBytes.
    const DigestedList read = readDigestedList(text, "definitions", [](const std::vector<std::string>& line) {
        if (line.size() != 3 || line[0].empty() || line[1].empty() || line[2].empty())
            return std::string("is not a script, a kind and a name");
        if (!scriptKindOf(line[1]))
            return "names a kind of definition the game does not check: " + shortened(line[1], kNameBytes);
        return std::string();
    });
    ScriptList list;
    list.fault = read.fault;
    for (const std::vector<std::string>& row : read.rows)
        list.definitions.push_back({row[0], row[1], row[2]});
    return list;
}

}
}
