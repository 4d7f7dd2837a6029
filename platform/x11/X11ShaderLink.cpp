/*
 * Checks shader sources against the current GLX context in two ways: by finding a program already
 * built from the same sources, or by compiling and linking them into a throwaway program. Both
 * entry points first load the needed GL functions through glXGetProcAddress, once per process, and
 * give a neutral answer when no context is current. engineLink probes program names 1 to
 * kHighestName, reads back each program's attached shader sources, compares them sorted by stage,
 * and reports that program's link status and log. shadersLink compiles each source, links them,
 * keeps the log on failure, and deletes every object it made.
 */
#include "platform/ShaderLink.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <algorithm>

namespace Platform {

namespace {

// Beyond the names that the GL gives shaders and programs for a game's set-up; it counts them
// up from 1.
constexpr GLuint kHighestName = 4096;

// Casts the looked-up address to the wanted function type; a name that cannot be resolved leaves a
// null member in Gl.
template <typename Function>
Function entry(const char* name) {
    return reinterpret_cast<Function>(glXGetProcAddress(reinterpret_cast<const GLubyte*>(name)));
}

struct Gl {
    PFNGLCREATESHADERPROC createShader = entry<PFNGLCREATESHADERPROC>("glCreateShader");
    PFNGLSHADERSOURCEPROC shaderSource = entry<PFNGLSHADERSOURCEPROC>("glShaderSource");
    PFNGLCOMPILESHADERPROC compileShader = entry<PFNGLCOMPILESHADERPROC>("glCompileShader");
    PFNGLGETSHADERIVPROC getShader = entry<PFNGLGETSHADERIVPROC>("glGetShaderiv");
    PFNGLGETSHADERSOURCEPROC getShaderSource = entry<PFNGLGETSHADERSOURCEPROC>("glGetShaderSource");
    PFNGLDELETESHADERPROC deleteShader = entry<PFNGLDELETESHADERPROC>("glDeleteShader");
    PFNGLCREATEPROGRAMPROC createProgram = entry<PFNGLCREATEPROGRAMPROC>("glCreateProgram");
    PFNGLISPROGRAMPROC isProgram = entry<PFNGLISPROGRAMPROC>("glIsProgram");
    PFNGLATTACHSHADERPROC attachShader = entry<PFNGLATTACHSHADERPROC>("glAttachShader");
    PFNGLGETATTACHEDSHADERSPROC getAttachedShaders = entry<PFNGLGETATTACHEDSHADERSPROC>("glGetAttachedShaders");
    PFNGLLINKPROGRAMPROC linkProgram = entry<PFNGLLINKPROGRAMPROC>("glLinkProgram");
    PFNGLGETPROGRAMIVPROC getProgram = entry<PFNGLGETPROGRAMIVPROC>("glGetProgramiv");
    PFNGLGETPROGRAMINFOLOGPROC getProgramLog = entry<PFNGLGETPROGRAMINFOLOGPROC>("glGetProgramInfoLog");
    PFNGLDELETEPROGRAMPROC deleteProgram = entry<PFNGLDELETEPROGRAMPROC>("glDeleteProgram");

    // All fourteen entry points must resolve; if any one is missing, currentGl reports that there
    // is no GL.
    bool complete() const {
        return createShader && shaderSource && compileShader && getShader && getShaderSource && deleteShader &&
               createProgram && isProgram && attachShader && getAttachedShaders && linkProgram && getProgram &&
               getProgramLog && deleteProgram;
    }
};

// The GL's functions, when there is a context to call them on.
const Gl* currentGl() {
    if (!glXGetCurrentContext())
        return nullptr;
    // Loaded on the first call made with a current context and reused from then on, so every later
    // context sees the same pointers.
    static const Gl gl;
    return gl.complete() ? &gl : nullptr;
}

// The shader compiled from `source`, or 0 when it does not compile.
GLuint compiled(const Gl& gl, GLenum type, const std::string& source) {
    // On a failed compile the shader is deleted and 0 is returned, a value GL never uses as a
    // shader name; the compile log is not kept.
    const GLuint shader = gl.createShader(type);
    const GLchar* text = source.c_str();
    const GLint length = static_cast<GLint>(source.size());
    gl.shaderSource(shader, 1, &text, &length);
    gl.compileShader(shader);
    GLint done = GL_FALSE;
    gl.getShader(shader, GL_COMPILE_STATUS, &done);
    if (done == GL_TRUE)
        return shader;
    gl.deleteShader(shader);
    return 0;
}

std::string programLog(const Gl& gl, GLuint program) {
    GLint length = 0;
    gl.getProgram(program, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminator; the buffer always has at least one byte, and
    // the text is cut at the first null, so an empty log gives an empty string.
    std::string text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    gl.getProgramLog(program, static_cast<GLsizei>(text.size()), nullptr, &text[0]);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

// Sorting makes the comparison independent of attachment order and of the order the sources were
// given in; duplicate sources still count.
ShaderSources sorted(ShaderSources shaders) {
    std::sort(shaders.vertex.begin(), shaders.vertex.end());
    std::sort(shaders.fragment.begin(), shaders.fragment.end());
    return shaders;
}

// The sources of the shaders attached to `program`, by stage.
ShaderSources attachedTo(const Gl& gl, GLuint program) {
    ShaderSources sources;
    GLint count = 0;
    gl.getProgram(program, GL_ATTACHED_SHADERS, &count);
    // A negative count becomes an empty list, and getAttachedShaders is only called when there is
    // room for every name.
    std::vector<GLuint> shaders(static_cast<std::size_t>(std::max(count, 0)));
    if (!shaders.empty())
        gl.getAttachedShaders(program, count, nullptr, shaders.data());
    for (const GLuint shader : shaders) {
        GLint type = 0, length = 0;
        gl.getShader(shader, GL_SHADER_TYPE, &type);
        gl.getShader(shader, GL_SHADER_SOURCE_LENGTH, &length);
        std::string text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        gl.getShaderSource(shader, static_cast<GLsizei>(text.size()), nullptr, &text[0]);
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        // Shaders of other stages are dropped, so only vertex and fragment sources take part in
        // the match.
        if (type == GL_VERTEX_SHADER)
            sources.vertex.push_back(text);
        else if (type == GL_FRAGMENT_SHADER)
            sources.fragment.push_back(text);
    }
    return sorted(sources);
}

}

LinkState engineLink(const ShaderSources& shaders, std::string& log) {
    log.clear();
    const Gl* gl = currentGl();
    if (!gl)
        return LinkState::NotMade;
    const ShaderSources wanted = sorted(shaders);
    // The first live program whose sorted sources equal the wanted ones decides the result; any
    // later match is never looked at.
    for (GLuint program = 1; program <= kHighestName; ++program) {
        if (!gl->isProgram(program))
            continue;
        const ShaderSources found = attachedTo(*gl, program);
        if (found.vertex != wanted.vertex || found.fragment != wanted.fragment)
            continue;
        GLint linked = GL_FALSE;
        gl->getProgram(program, GL_LINK_STATUS, &linked);
        if (linked == GL_TRUE)
            return LinkState::Linked;
        // A matching program that failed to link hands back its info log.
        log = programLog(*gl, program);
        return LinkState::NotLinked;
    }
    // No match gives NotMade, the same answer as having no current context.
    return LinkState::NotMade;
}

bool shadersLink(const ShaderSources& shaders, std::string& log) {
    log.clear();
    const Gl* gl = currentGl();
    // Returns true here, and also when a shader fails to compile, so false, with a log, means only
    // a failed link.
    if (!gl)
        return true;
    std::vector<GLuint> made;
    const auto release = [&] {
        for (const GLuint shader : made)
            gl->deleteShader(shader);
    };
    // Vertex shaders are compiled before fragment shaders and are attached to the program in that
    // same order.
    for (const auto& stage : {std::make_pair(GL_VERTEX_SHADER, &shaders.vertex),
                              std::make_pair(GL_FRAGMENT_SHADER, &shaders.fragment)}) {
        for (const std::string& source : *stage.second) {
            const GLuint shader = compiled(*gl, static_cast<GLenum>(stage.first), source);
            // A compile failure frees the shaders made so far and returns with an empty log.
            if (!shader) {
                release();
                return true;
            }
            made.push_back(shader);
        }
    }
    const GLuint program = gl->createProgram();
    for (const GLuint shader : made)
        gl->attachShader(program, shader);
    gl->linkProgram(program);
    GLint linked = GL_FALSE;
    gl->getProgram(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
        log = programLog(*gl, program);
    // The program is deleted right away and its shaders through release, so the check leaves none
    // of the GL objects it created.
    gl->deleteProgram(program);
    release();
    return linked == GL_TRUE;
}

}
