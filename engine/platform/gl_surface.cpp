#include "engine/platform/gl_surface.h"

#include <cstdlib>
#include <cstring>

#include "engine/platform/gl_calls.h"
#include "engine/platform/sdl_calls.h"
#include "engine/render/png.h"

namespace engine::platform {

std::unique_ptr<GlSurface> GlSurface::create(bool offscreen, int width, int height, std::string& error) {
    if (!media::open(media::Library::Sdl, error) || !media::open(media::Library::Gl, error)) return nullptr;
    if (offscreen) {
        // Must be chosen before the video subsystem starts; a display is then never touched.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    } else if (const char* driver = std::getenv("SDL_VIDEODRIVER");
               driver && std::strcmp(driver, "offscreen") == 0) {
        unsetenv("SDL_VIDEODRIVER");
    }
    // On Android the back key must reach the game (it asks before quitting), not close the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<GlSurface> s(new GlSurface());
    s->offscreen_ = offscreen;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The renderer keeps its own multisampled depth buffer; the window only shows the result.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!offscreen) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    s->window_ =
        SDL_CreateWindow("Tinyfront", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!s->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;  // the destructor stops the video subsystem
    }
    s->context_ = SDL_GL_CreateContext(s->window_);
    if (!s->context_) {
        error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    SDL_GL_MakeCurrent(s->window_, static_cast<SDL_GLContext>(s->context_));
    if (epoxy_gl_version() < 30 || epoxy_is_desktop_gl()) {
        error = "the GL context is not OpenGL ES 3.0 or later";
        return nullptr;
    }
    // Offscreen frames are only read back; a window waits for the display's refresh.
    s->vsync_ = !offscreen && SDL_GL_SetSwapInterval(1) == 0;
    if (!offscreen) SDL_SetWindowMinimumSize(s->window_, 180, 320);
    return s;
}

bool GlSurface::setIcon(std::string_view png) {
    render::Image image;
    std::string why;
    if (!render::decodePng(png, image, why)) return false;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                                           image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return false;
    SDL_SetWindowIcon(window_, icon);  // SDL keeps its own copy
    SDL_FreeSurface(icon);
    return true;
}

void GlSurface::toggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

GlSurface::~GlSurface() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void GlSurface::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GlSurface::windowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

void GlSurface::swap() {
    SDL_GL_SwapWindow(window_);
    if (vsync_ || offscreen_) return;
    // Without a display refresh to wait for, hold the window to about 60 frames a second.
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t frame = frequency / 60;
    uint64_t now = SDL_GetPerformanceCounter();
    if (lastSwap_ && now - lastSwap_ < frame) {
        SDL_Delay(Uint32((frame - (now - lastSwap_)) * 1000 / frequency));
        now = SDL_GetPerformanceCounter();
    }
    lastSwap_ = now;
}

}  // namespace engine::platform
