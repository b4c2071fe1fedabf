#pragma once
// A linked GLSL ES 3.00 program. Shader errors are programming errors of the engine: they throw with
// the compiler's log so a broken shader never draws silently.

#include <initializer_list>
#include <string>

#include "engine/render/gl.h"

namespace engine::render {

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const char* name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(GlProgram&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    GlProgram& operator=(GlProgram&& o) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint id() const { return id_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    void use() const { glUseProgram(id_); }

private:
    GLuint id_ = 0;
};

// Points consecutive attribute locations, from `first`, at float fields interleaved in the bound
// array buffer, `widths` floats each; a divisor of 1 steps them per instance.
void floatAttributes(GLuint first, std::initializer_list<int> widths, GLuint divisor = 0);

}  // namespace engine::render
