// Compiled apart: it fills the tables under the libraries' real names.
#define TF_MEDIA_TABLES_ONLY
#include "engine/platform/media_libraries.h"

#include <dlfcn.h>

#include <mutex>
#include <type_traits>

#include "engine/platform/al_calls.h"
#include "engine/platform/gl_calls.h"
#include "engine/platform/sdl_calls.h"

namespace engine::media {

// load() replaces a table whole, and only after every name in its list was found, so a failed load
// leaves it as it was.
SdlFunctions sdl;
GlFunctions gl;
AlFunctions al;

namespace {

// The run-time names the packages depend on (libsdl2-2.0-0, libepoxy0, libopenal1).
const char* fileOf(Library library) {
    switch (library) {
        case Library::Sdl:
            return "libSDL2-2.0.so.0";
        case Library::Gl:
            return "libepoxy.so.0";
        case Library::Al:
            return "libopenal.so.1";
    }
    return "";
}

bool load(Library library, std::string& error) {
    const char* file = fileOf(library);
    // RTLD_NOW resolves the library's own symbols here, so a broken install fails now, not at some
    // later call. RTLD_LOCAL keeps its symbols out of the global scope; they are reached through
    // the tables.
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = std::string("cannot load ") + file + (why ? std::string(": ") + why : std::string());
        return false;
    }
    std::string missing;
    // Remembers the first name not found and carries on with the rest. The cast takes the function
    // type from the slot itself.
    auto find = [&](auto& slot, const char* name) {
        void* p = dlsym(handle, name);
        if (!p && missing.empty()) missing = name;
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(p);
    };
// For SDL_Delay this gives find(t.SDL_Delay, "SDL_Delay").
#define TF_MEDIA_LOOK_UP(name) find(t.name, #name);
    switch (library) {
        case Library::Sdl: {
            SdlFunctions t;
            TF_SDL_FUNCTIONS(TF_MEDIA_LOOK_UP)
            if (missing.empty()) sdl = t;
            break;
        }
        case Library::Gl: {
            GlFunctions t;
            TF_GL_FUNCTIONS(TF_MEDIA_LOOK_UP)
            if (missing.empty()) gl = t;
            break;
        }
        case Library::Al: {
            AlFunctions t;
            TF_AL_FUNCTIONS(TF_MEDIA_LOOK_UP)
            if (missing.empty()) al = t;
            break;
        }
    }
#undef TF_MEDIA_LOOK_UP
    if (!missing.empty()) {
        error = std::string(file) + " has no " + missing + " (an older version than the game needs)";
        // Nothing points into the library at this point: the half-filled table was a local and has
        // been dropped.
        dlclose(handle);
        return false;
    }
    // Open for the rest of the run: its functions and threads may be in use until the exit.
    return true;
}

struct Opened {
    bool tried = false;
    bool ok = false;
    std::string error;
};

}  // namespace

// The lock is held through the load, so a second thread waits for its result. A failure is
// remembered with its text and not tried again; on success `error` is left alone.
bool open(Library library, std::string& error) {
    static std::mutex mutex;
    // Indexed by the enum's value (Sdl 0, Gl 1, Al 2): a new Library needs a larger array.
    static Opened opened[3];
    std::lock_guard lock(mutex);
    Opened& o = opened[int(library)];
    if (!o.tried) {
        o.tried = true;
        o.ok = load(library, o.error);
    }
    if (!o.ok) error = o.error;
    return o.ok;
}

}  // namespace engine::media
