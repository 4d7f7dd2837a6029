/*
 * Decides which shaders to blame for a failed program link, from the GL's log and each stage's own
 * source. A stage named alone in the log wins, then an unresolved function that only one stage
 * calls, and otherwise every shader is blamed.
 */
#include "game/rules/LinkBlame.h"

namespace Solvane {
namespace rules {

namespace {

const char* const kVertexNamed = "vertex shader";
const char* const kFragmentNamed = "fragment shader";
const char* const kUnresolved = "unresolved reference to function `";

}

LinkBlame linkBlame(const std::string& log, const LinkedStage& vertex, const LinkedStage& fragment) {
    const bool vertexNamed = log.find(kVertexNamed) != std::string::npos;
    const bool fragmentNamed = log.find(kFragmentNamed) != std::string::npos;
    // When both stages or neither are named, the log does not single one out, so the search moves
    // on.
    if (vertexNamed != fragmentNamed)
        return {vertexNamed, vertexNamed && vertex.attaches, fragmentNamed, fragmentNamed && fragment.attaches};
    const std::size_t at = log.find(kUnresolved);
    if (at != std::string::npos) {
        const std::size_t from = at + std::char_traits<char>::length(kUnresolved);
        const std::size_t to = log.find('\'', from);
        const std::string function = log.substr(from, to == std::string::npos ? std::string::npos : to - from);
        const auto calls = [&](const LinkedStage& stage) {
            // An empty function name matches nothing, so a log that has the marker but no name
            // falls through to blaming every shader.
            return stage.attaches && !function.empty() && stage.source.find(function) != std::string::npos;
        };
        if (calls(vertex) != calls(fragment))
            return {false, calls(vertex), false, calls(fragment)};
    }
    return {true, vertex.attaches, true, fragment.attaches};
}

}
}
