#pragma once

#include <string>

// Whether two GLSL shaders link, tried on the GL context current on this thread. The engine
// links a pass's shaders only when it first draws with them, and then says nothing when they
// do not: the pass is drawn without them.
namespace Platform {

// False when both sources compile on their own but do not link together; `log` then holds
// what the GL said. True otherwise, and when there is no GL context to try them on: a shader
// that does not compile is the engine's to report.
bool shadersLink(const std::string& vertexSource, const std::string& fragmentSource, std::string& log);

}
