#pragma once
// OpenGL ES 3.0 for the renderer: through libepoxy on the desktop, WebGL 2 in the browser.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
