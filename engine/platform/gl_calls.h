/*
 * Routes OpenGL ES calls through a table of pointers, so that a file can call GL by its usual
 * names while the library is opened at run time. One name list generates the table's slots, and a
 * set of macros then redirects each listed libepoxy name to its slot. A source file writes
 * glClear, libepoxy's own header turns that into epoxy_glClear, and the macro here turns that into
 * a read of the table. The calls also need a current GL context, so GlSurface::create opens the
 * library, creates the context and makes it current before its first epoxy call. Under Emscripten
 * the table and macros drop out.
 */
#pragma once
// OpenGL ES (through libepoxy) as the game calls it, for the files that call it only: each name stands for
// the function looked up when the library opened, so media::open(media::Library::Gl) must have succeeded
// before the first call (see media_libraries.h).

#include "engine/platform/media_libraries.h"

#ifndef __EMSCRIPTEN__

#include <epoxy/gl.h>

// clang-format off: one function a line
#define TF_GL_FUNCTIONS(X)                    \
    X(epoxy_glActiveTexture)                  \
    X(epoxy_glAttachShader)                   \
    X(epoxy_glBindBuffer)                     \
    X(epoxy_glBindFramebuffer)                \
    X(epoxy_glBindRenderbuffer)               \
    X(epoxy_glBindTexture)                    \
    X(epoxy_glBindVertexArray)                \
    X(epoxy_glBlendEquation)                  \
    X(epoxy_glBlendEquationSeparate)          \
    X(epoxy_glBlendFunc)                      \
    X(epoxy_glBlendFuncSeparate)              \
    X(epoxy_glBlitFramebuffer)                \
    X(epoxy_glBufferData)                     \
    X(epoxy_glCheckFramebufferStatus)         \
    X(epoxy_glClear)                          \
    X(epoxy_glClearColor)                     \
    X(epoxy_glClearDepthf)                    \
    X(epoxy_glColorMask)                      \
    X(epoxy_glCompileShader)                  \
    X(epoxy_glCreateProgram)                  \
    X(epoxy_glCreateShader)                   \
    X(epoxy_glCullFace)                       \
    X(epoxy_glDeleteBuffers)                  \
    X(epoxy_glDeleteFramebuffers)             \
    X(epoxy_glDeleteProgram)                  \
    X(epoxy_glDeleteRenderbuffers)            \
    X(epoxy_glDeleteShader)                   \
    X(epoxy_glDeleteTextures)                 \
    X(epoxy_glDeleteVertexArrays)             \
    X(epoxy_glDepthFunc)                      \
    X(epoxy_glDepthMask)                      \
    X(epoxy_glDisable)                        \
    X(epoxy_glDrawArrays)                     \
    X(epoxy_glDrawElementsInstanced)          \
    X(epoxy_glEnable)                         \
    X(epoxy_glEnableVertexAttribArray)        \
    X(epoxy_glFinish)                         \
    X(epoxy_glFramebufferRenderbuffer)        \
    X(epoxy_glFrontFace)                      \
    X(epoxy_glGenBuffers)                     \
    X(epoxy_glGenFramebuffers)                \
    X(epoxy_glGenRenderbuffers)               \
    X(epoxy_glGenTextures)                    \
    X(epoxy_glGenVertexArrays)                \
    X(epoxy_glGetError)                       \
    X(epoxy_glGetIntegerv)                    \
    X(epoxy_glGetProgramInfoLog)              \
    X(epoxy_glGetProgramiv)                   \
    X(epoxy_glGetShaderInfoLog)               \
    X(epoxy_glGetShaderiv)                    \
    X(epoxy_glGetUniformLocation)             \
    X(epoxy_glLinkProgram)                    \
    X(epoxy_glPixelStorei)                    \
    X(epoxy_glReadPixels)                     \
    X(epoxy_glRenderbufferStorage)            \
    X(epoxy_glRenderbufferStorageMultisample) \
    X(epoxy_glScissor)                        \
    X(epoxy_glShaderSource)                   \
    X(epoxy_glTexImage2D)                     \
    X(epoxy_glTexParameteri)                  \
    X(epoxy_glTexSubImage2D)                  \
    X(epoxy_glUniform1f)                      \
    X(epoxy_glUniform1i)                      \
    X(epoxy_glUniform2f)                      \
    X(epoxy_glUniform3f)                      \
    X(epoxy_glUniform3fv)                     \
    X(epoxy_glUniformMatrix4fv)               \
    X(epoxy_glUseProgram)                     \
    X(epoxy_glVertexAttribDivisor)            \
    X(epoxy_glVertexAttribPointer)            \
    X(epoxy_glViewport)                       \
    X(epoxy_gl_version)                       \
    X(epoxy_is_desktop_gl)
// clang-format on

namespace engine::media {

// libepoxy's GL entry points are pointers it keeps: these point at them.
struct GlFunctions {
    // The list makes one slot for each name, and the defines below must be kept in step with it by
    // hand. A define whose name is not in the list fails to compile where it is used, since the
    // struct has no such member. A listed name with no define still compiles, but its calls then
    // go to libepoxy's own symbol and bypass the table, which brings back a link-time need for the
    // library.
    TF_GL_FUNCTIONS(TF_MEDIA_SLOT)
};
// Filled by open(Library::Gl); null until then.
extern GlFunctions gl;

}  // namespace engine::media

// The .cpp that fills the table sees the real names.
#ifndef TF_MEDIA_TABLES_ONLY
#define epoxy_glActiveTexture (*::engine::media::gl.epoxy_glActiveTexture)
// The slot holds the address of libepoxy's function pointer, so the star fetches the pointer
// itself on every call. That matters because libepoxy first points it at a resolver and replaces
// it once the real function is found; a copy taken at opening time would keep going through the
// resolver. The outer parentheses make the call apply to the fetched pointer, not to the slot. The
// name inside its own expansion is not expanded again, so it safely names the struct member.
#define epoxy_glAttachShader (*::engine::media::gl.epoxy_glAttachShader)
#define epoxy_glBindBuffer (*::engine::media::gl.epoxy_glBindBuffer)
#define epoxy_glBindFramebuffer (*::engine::media::gl.epoxy_glBindFramebuffer)
#define epoxy_glBindRenderbuffer (*::engine::media::gl.epoxy_glBindRenderbuffer)
#define epoxy_glBindTexture (*::engine::media::gl.epoxy_glBindTexture)
#define epoxy_glBindVertexArray (*::engine::media::gl.epoxy_glBindVertexArray)
#define epoxy_glBlendEquation (*::engine::media::gl.epoxy_glBlendEquation)
#define epoxy_glBlendEquationSeparate (*::engine::media::gl.epoxy_glBlendEquationSeparate)
#define epoxy_glBlendFunc (*::engine::media::gl.epoxy_glBlendFunc)
#define epoxy_glBlendFuncSeparate (*::engine::media::gl.epoxy_glBlendFuncSeparate)
#define epoxy_glBlitFramebuffer (*::engine::media::gl.epoxy_glBlitFramebuffer)
#define epoxy_glBufferData (*::engine::media::gl.epoxy_glBufferData)
#define epoxy_glCheckFramebufferStatus (*::engine::media::gl.epoxy_glCheckFramebufferStatus)
#define epoxy_glClear (*::engine::media::gl.epoxy_glClear)
#define epoxy_glClearColor (*::engine::media::gl.epoxy_glClearColor)
#define epoxy_glClearDepthf (*::engine::media::gl.epoxy_glClearDepthf)
#define epoxy_glColorMask (*::engine::media::gl.epoxy_glColorMask)
#define epoxy_glCompileShader (*::engine::media::gl.epoxy_glCompileShader)
#define epoxy_glCreateProgram (*::engine::media::gl.epoxy_glCreateProgram)
#define epoxy_glCreateShader (*::engine::media::gl.epoxy_glCreateShader)
#define epoxy_glCullFace (*::engine::media::gl.epoxy_glCullFace)
#define epoxy_glDeleteBuffers (*::engine::media::gl.epoxy_glDeleteBuffers)
#define epoxy_glDeleteFramebuffers (*::engine::media::gl.epoxy_glDeleteFramebuffers)
#define epoxy_glDeleteProgram (*::engine::media::gl.epoxy_glDeleteProgram)
#define epoxy_glDeleteRenderbuffers (*::engine::media::gl.epoxy_glDeleteRenderbuffers)
#define epoxy_glDeleteShader (*::engine::media::gl.epoxy_glDeleteShader)
#define epoxy_glDeleteTextures (*::engine::media::gl.epoxy_glDeleteTextures)
#define epoxy_glDeleteVertexArrays (*::engine::media::gl.epoxy_glDeleteVertexArrays)
#define epoxy_glDepthFunc (*::engine::media::gl.epoxy_glDepthFunc)
#define epoxy_glDepthMask (*::engine::media::gl.epoxy_glDepthMask)
#define epoxy_glDisable (*::engine::media::gl.epoxy_glDisable)
#define epoxy_glDrawArrays (*::engine::media::gl.epoxy_glDrawArrays)
// Instanced drawing works together with glVertexAttribDivisor below: a divisor of 1 advances an
// attribute once per instance instead of once per vertex. Both are core from OpenGL ES 3.0, as are
// vertex array objects and framebuffer blits, so an ES 2.0 context would not do for this table.
#define epoxy_glDrawElementsInstanced (*::engine::media::gl.epoxy_glDrawElementsInstanced)
#define epoxy_glEnable (*::engine::media::gl.epoxy_glEnable)
#define epoxy_glEnableVertexAttribArray (*::engine::media::gl.epoxy_glEnableVertexAttribArray)
#define epoxy_glFinish (*::engine::media::gl.epoxy_glFinish)
#define epoxy_glFramebufferRenderbuffer (*::engine::media::gl.epoxy_glFramebufferRenderbuffer)
#define epoxy_glFrontFace (*::engine::media::gl.epoxy_glFrontFace)
#define epoxy_glGenBuffers (*::engine::media::gl.epoxy_glGenBuffers)
#define epoxy_glGenFramebuffers (*::engine::media::gl.epoxy_glGenFramebuffers)
#define epoxy_glGenRenderbuffers (*::engine::media::gl.epoxy_glGenRenderbuffers)
#define epoxy_glGenTextures (*::engine::media::gl.epoxy_glGenTextures)
#define epoxy_glGenVertexArrays (*::engine::media::gl.epoxy_glGenVertexArrays)
#define epoxy_glGetError (*::engine::media::gl.epoxy_glGetError)
#define epoxy_glGetIntegerv (*::engine::media::gl.epoxy_glGetIntegerv)
#define epoxy_glGetProgramInfoLog (*::engine::media::gl.epoxy_glGetProgramInfoLog)
#define epoxy_glGetProgramiv (*::engine::media::gl.epoxy_glGetProgramiv)
#define epoxy_glGetShaderInfoLog (*::engine::media::gl.epoxy_glGetShaderInfoLog)
#define epoxy_glGetShaderiv (*::engine::media::gl.epoxy_glGetShaderiv)
#define epoxy_glGetUniformLocation (*::engine::media::gl.epoxy_glGetUniformLocation)
#define epoxy_glLinkProgram (*::engine::media::gl.epoxy_glLinkProgram)
// The setting stays in the context and affects later texture uploads or pixel reads, whichever
// direction it names. With the default alignment of 4, a row of three RGB byte pixels is 9 bytes
// of data but takes 12 in memory, so tightly packed rows need an alignment of 1.
#define epoxy_glPixelStorei (*::engine::media::gl.epoxy_glPixelStorei)
#define epoxy_glReadPixels (*::engine::media::gl.epoxy_glReadPixels)
#define epoxy_glRenderbufferStorage (*::engine::media::gl.epoxy_glRenderbufferStorage)
// The window is created without multisampling or a depth buffer, so multisampled storage has to
// come from renderbuffers like this. Its samples reach a single-sampled framebuffer through
// glBlitFramebuffer, which resolves them.
#define epoxy_glRenderbufferStorageMultisample (*::engine::media::gl.epoxy_glRenderbufferStorageMultisample)
#define epoxy_glScissor (*::engine::media::gl.epoxy_glScissor)
#define epoxy_glShaderSource (*::engine::media::gl.epoxy_glShaderSource)
#define epoxy_glTexImage2D (*::engine::media::gl.epoxy_glTexImage2D)
#define epoxy_glTexParameteri (*::engine::media::gl.epoxy_glTexParameteri)
#define epoxy_glTexSubImage2D (*::engine::media::gl.epoxy_glTexSubImage2D)
#define epoxy_glUniform1f (*::engine::media::gl.epoxy_glUniform1f)
#define epoxy_glUniform1i (*::engine::media::gl.epoxy_glUniform1i)
#define epoxy_glUniform2f (*::engine::media::gl.epoxy_glUniform2f)
#define epoxy_glUniform3f (*::engine::media::gl.epoxy_glUniform3f)
#define epoxy_glUniform3fv (*::engine::media::gl.epoxy_glUniform3fv)
#define epoxy_glUniformMatrix4fv (*::engine::media::gl.epoxy_glUniformMatrix4fv)
#define epoxy_glUseProgram (*::engine::media::gl.epoxy_glUseProgram)
#define epoxy_glVertexAttribDivisor (*::engine::media::gl.epoxy_glVertexAttribDivisor)
#define epoxy_glVertexAttribPointer (*::engine::media::gl.epoxy_glVertexAttribPointer)
#define epoxy_glViewport (*::engine::media::gl.epoxy_glViewport)
// No star here or on the next line: these two are ordinary libepoxy functions, not pointers it
// keeps, so the slot holds the function's address directly. The result is ten times the major
// version plus the minor, so ES 3.0 gives 30 and ES 3.2 gives 32, and GlSurface::create rejects
// anything below 30. It asks about the current context, so one must be current first.
#define epoxy_gl_version (::engine::media::gl.epoxy_gl_version)
// The version number alone cannot tell the two kinds of GL apart: a desktop 4.6 context reports 46
// and would pass the test for 30. GlSurface::create therefore asks this as well and refuses a
// desktop context.
#define epoxy_is_desktop_gl (::engine::media::gl.epoxy_is_desktop_gl)
#endif

#endif
