// stb_vorbis's implementation, compiled once. It is third-party C code: the engine's warning and
// sanitizer flags are lifted for this file alone (engine/CMakeLists.txt).
#include <stb/stb_vorbis.h>
