#pragma once
// An SDL window with a current OpenGL ES 3.0 context: a real one, or one on SDL's offscreen video
// driver (EGL through Mesa), which renders exactly the same without a display.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Window;

namespace engine::platform {

class GlSurface {
public:
    // Null with `error` set when no such context can be had here.
    static std::unique_ptr<GlSurface> create(bool offscreen, int width, int height, std::string& error);
    ~GlSurface();
    GlSurface(const GlSurface&) = delete;
    GlSurface& operator=(const GlSurface&) = delete;

    SDL_Window* window() const { return window_; }
    bool offscreen() const { return offscreen_; }
    // Pixels of the drawable (high-DPI screens have more than the window has points).
    void drawableSize(int& width, int& height) const;
    void windowSize(int& width, int& height) const;
    void swap();
    // A window's icon from a PNG's bytes; false when they do not decode.
    bool setIcon(std::string_view png);
    // Full screen on the window's display, or back to the window it was.
    void toggleFullscreen();

private:
    GlSurface() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    bool vsync_ = false;
    uint64_t lastSwap_ = 0;
};

}  // namespace engine::platform
