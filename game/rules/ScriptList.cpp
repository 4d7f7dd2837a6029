#include "game/rules/ScriptList.h"

#include "game/rules/ListDigest.h"
#include "game/rules/Verdicts.h"

namespace Solvane {
namespace rules {

namespace {

const char* const kEndWord = "end";

const ScriptKind kKinds[] = {
    {"material", "material", false},
    {"particle_system", "particle template", false},
    {"overlay", "overlay", false},
    {"font", "font", false},
    {"compositor", "compositor", false},
    {"vertex_program", "vertex program", true},
    {"fragment_program", "fragment program", true},
};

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

ScriptList refused(std::string why) { return {{}, std::move(why)}; }

}

const ScriptKind* scriptKindOf(const std::string& keyword) {
    for (const ScriptKind& kind : kKinds) {
        if (keyword == kind.keyword)
            return &kind;
    }
    return nullptr;
}

ScriptList readScriptList(const std::string& text) {
    ScriptList list;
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
            return refused(where + " follows its end line");
        if ((line.size() == 2 || line.size() == 3) && line[0] == kEndWord) {
            if (!isCount(line[1], list.definitions.size()))
                return refused("its end line does not count the " + std::to_string(list.definitions.size()) +
                               " definitions before it");
            if (line.size() != 3 || line[2] != listDigest(text.substr(0, lineStart)))
                return refused("its lines do not match the digest on its end line");
            ended = true;
            continue;
        }
        if (line.size() != 3 || line[0].empty() || line[1].empty() || line[2].empty())
            return refused(where + " is not a script, a kind and a name");
        if (!scriptKindOf(line[1]))
            return refused(where + " names a kind of definition the game does not check: " +
                           shortened(line[1], kNameBytes));
        list.definitions.push_back({line[0], line[1], line[2]});
    }
    if (!ended)
        return refused(number == 0 ? std::string("it is empty")
                                   : "it is cut short: no end line after line " + std::to_string(number));
    return list;
}

}
}
