/*
 * Compiles and links GLSL programs and describes vertex layouts to OpenGL, all of which needs a
 * current context. The GlProgram constructor compiles both stages, links them and ends up either
 * owning a usable program or throwing with the driver's log, having deleted what it created.
 */
#include "engine/render/gl_program.h"

#include <stdexcept>
#include <vector>

namespace engine::render {
namespace {

GLuint compile(const char* name, GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zero byte, so the log reads as an empty string when the driver reports no
        // length.
        std::vector<char> log(size_t(len > 0 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader '") + name +
                                 (kind == GL_VERTEX_SHADER ? "' (vertex): " : "' (fragment): ") + log.data());
    }
    return s;
}

}  // namespace

GlProgram::GlProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    // A constructor that throws gets no destructor call, so the vertex shader must be deleted
    // here.
    try {
        fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Deleting attached shaders only marks them; OpenGL frees them once the program is gone.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(size_t(len > 0 ? len : 1), '\0');
        glGetProgramInfoLog(id_, len, nullptr, log.data());
        glDeleteProgram(id_);
        id_ = 0;
        throw std::runtime_error(std::string("shader '") + name + "' (link): " + log.data());
    }
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GlProgram& GlProgram::operator=(GlProgram&& o) noexcept {
    if (this != &o) {
        if (id_) glDeleteProgram(id_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

// Fields are packed without gaps, four bytes per float. Widths {2, 2, 4} give a stride of 32 bytes
// and offsets 0, 8 and 16. The vertex array and the buffer must be bound before the call.
void floatAttributes(GLuint first, std::initializer_list<int> widths, GLuint divisor) {
    int stride = 0;
    for (int w : widths) stride += w;
    int offset = 0;
    GLuint location = first;
    for (int w : widths) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, w, GL_FLOAT, GL_FALSE, stride * 4,
                              reinterpret_cast<const void*>(intptr_t(offset * 4)));
        if (divisor) glVertexAttribDivisor(location, divisor);
        offset += w;
        ++location;
    }
}

}  // namespace engine::render
