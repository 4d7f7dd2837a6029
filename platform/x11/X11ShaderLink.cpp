#include "platform/ShaderLink.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <vector>

namespace Platform {

namespace {

template <typename Function>
Function entry(const char* name) {
    return reinterpret_cast<Function>(glXGetProcAddress(reinterpret_cast<const GLubyte*>(name)));
}

struct Gl {
    PFNGLCREATESHADERPROC createShader = entry<PFNGLCREATESHADERPROC>("glCreateShader");
    PFNGLSHADERSOURCEPROC shaderSource = entry<PFNGLSHADERSOURCEPROC>("glShaderSource");
    PFNGLCOMPILESHADERPROC compileShader = entry<PFNGLCOMPILESHADERPROC>("glCompileShader");
    PFNGLGETSHADERIVPROC getShader = entry<PFNGLGETSHADERIVPROC>("glGetShaderiv");
    PFNGLDELETESHADERPROC deleteShader = entry<PFNGLDELETESHADERPROC>("glDeleteShader");
    PFNGLCREATEPROGRAMPROC createProgram = entry<PFNGLCREATEPROGRAMPROC>("glCreateProgram");
    PFNGLATTACHSHADERPROC attachShader = entry<PFNGLATTACHSHADERPROC>("glAttachShader");
    PFNGLLINKPROGRAMPROC linkProgram = entry<PFNGLLINKPROGRAMPROC>("glLinkProgram");
    PFNGLGETPROGRAMIVPROC getProgram = entry<PFNGLGETPROGRAMIVPROC>("glGetProgramiv");
    PFNGLGETPROGRAMINFOLOGPROC getProgramLog = entry<PFNGLGETPROGRAMINFOLOGPROC>("glGetProgramInfoLog");
    PFNGLDELETEPROGRAMPROC deleteProgram = entry<PFNGLDELETEPROGRAMPROC>("glDeleteProgram");

    bool complete() const {
        return createShader && shaderSource && compileShader && getShader && deleteShader && createProgram &&
               attachShader && linkProgram && getProgram && getProgramLog && deleteProgram;
    }
};

// The shader compiled from `source`, or 0 when it does not compile.
GLuint compiled(const Gl& gl, GLenum type, const std::string& source) {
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

}

bool shadersLink(const std::string& vertexSource, const std::string& fragmentSource, std::string& log) {
    log.clear();
    if (!glXGetCurrentContext())
        return true;
    static const Gl gl;
    if (!gl.complete())
        return true;
    const GLuint vertex = compiled(gl, GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = vertex ? compiled(gl, GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!fragment) {
        if (vertex)
            gl.deleteShader(vertex);
        return true;
    }
    const GLuint program = gl.createProgram();
    gl.attachShader(program, vertex);
    gl.attachShader(program, fragment);
    gl.linkProgram(program);
    GLint linked = GL_FALSE;
    gl.getProgram(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        GLint length = 0;
        gl.getProgram(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<GLchar> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        gl.getProgramLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
        log = text.data();
    }
    gl.deleteProgram(program);
    gl.deleteShader(vertex);
    gl.deleteShader(fragment);
    return linked == GL_TRUE;
}

}
