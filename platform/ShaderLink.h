#pragma once

#include <string>
#include <vector>

// Whether a program's GLSL shaders link, on the GL context current on this thread. The engine
// links a pass's shaders only when it first draws with them, and then says nothing when they
// do not: the pass is drawn without them.
namespace Platform {

// The sources of the shaders of one program, by stage: each stage's shader, then those it
// attaches.
struct ShaderSources {
    std::vector<std::string> vertex;
    std::vector<std::string> fragment;
};

enum class LinkState { Linked, NotLinked, NotMade };

// What became of the program the engine linked from exactly these shaders, once it has drawn
// with them; `log` then holds what the GL said when they did not link. NotMade when no such
// program is on the context, or there is no context.
LinkState engineLink(const ShaderSources& shaders, std::string& log);

// False when the shaders all compile on their own but do not link together; `log` then holds
// what the GL said. True otherwise, and when there is no GL context to try them on: a shader
// that does not compile is the engine's to report.
bool shadersLink(const ShaderSources& shaders, std::string& log);

}
