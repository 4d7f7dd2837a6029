#pragma once

#include <string>
#include <vector>

namespace Solvane {
namespace rules {

// What one script of the data set defines, as the build listed it.
struct ScriptDefinition {
    std::string script;
    std::string kind;  // the script's keyword: "material", "particle_system", ...
    std::string name;
};

// A keyword of the list, and how a message names what it defines.
struct ScriptKind {
    const char* keyword;
    const char* described;
    bool program;
};

// The kinds the check knows; nullptr for any other keyword.
const ScriptKind* scriptKindOf(const std::string& keyword);

struct ScriptList {
    std::vector<ScriptDefinition> definitions;
    std::string fault;  // why the list is refused; empty when it is taken
};

// The list in `text`: one definition a line, script, kind and name tab separated, then
// "end", their count and the digest of the bytes before it. A list that is cut short or does
// not match its digest, holds a line that is no definition or a kind the check does not know
// is refused, with the line that shows it.
ScriptList readScriptList(const std::string& text);

}
}
