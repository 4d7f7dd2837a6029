#pragma once

#include <string>

namespace Solvane {
namespace rules {

// One stage of a program the GL did not link: the source of the stage's own shader, and
// whether it attaches others.
struct LinkedStage {
    std::string source;
    bool attaches;
};

// Which shaders the GL's words blame: each stage's own shader, and those it attaches.
struct LinkBlame {
    bool vertexOwn;
    bool vertexAttached;
    bool fragmentOwn;
    bool fragmentAttached;
};

// The stage the log names; for a function found nowhere, the shaders attached in the stage
// whose own shader calls it, which were to define it; otherwise every shader.
LinkBlame linkBlame(const std::string& log, const LinkedStage& vertex, const LinkedStage& fragment);

}
}
