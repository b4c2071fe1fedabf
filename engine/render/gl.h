#pragma once
// OpenGL ES 3.0 for the renderer: through libepoxy on the desktop (opened with the
// window, see engine/platform/media_libraries.h), WebGL 2 in the browser.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include "engine/platform/gl_calls.h"
#endif
