#pragma once
// A platform back end runs the window (or none), feeds input and draws each frame. The frame loop
// (engine/frame_loop.h) asks it for events, steps the world by one frame, then asks it to present.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/input.h"

namespace engine {

class World;

struct PlatformConfig {
    enum class Mode { Window, Offscreen, Headless };
    Mode mode = Mode::Window;
    int width = 540;
    int height = 1080;
    bool stats = false;        // frame-time overlay on from the start (F3 toggles it)
    std::string_view iconPng;  // a window's icon, the bytes of a PNG (kept alive by the caller)
};

class Platform {
public:
    virtual ~Platform() = default;
    // Feeds this frame's events into `input` and sets `screen`. False once the user closed the window.
    virtual bool pollEvents(Input& input, Screen& screen) = 0;
    // Real seconds since the previous call (the first call gives 0).
    virtual float frameSeconds() = 0;
    // True while the game is sent to the background (hidden or unfocused): the clock and music pause.
    virtual bool suspended() const = 0;
    // Draws the world as the player sees it. Headless draws nothing.
    virtual void present(World& world) = 0;
    // Writes the current frame as a PNG; false (with a log line) if nothing can be drawn.
    virtual bool screenshot(World& world, const std::string& path) = 0;
    // Connects the devices this platform has to the world: sound output and haptics in a window,
    // nothing headless or offscreen (their runs must not depend on a machine's sound card).
    virtual void attach(World& /*world*/) {}
    // Calls `frame` once a frame until it returns false. The desktop loops here; the browser returns
    // at once and calls it from each animation frame, so `frame` must own everything it uses.
    virtual void run(std::function<bool()> frame) {
        while (frame()) {
        }
    }
};

// Whether a window can be opened here (a display server is named in the environment).
bool haveDisplay();

// Headless needs no display; the other modes report a failure to open one as null with a log line.
std::unique_ptr<Platform> createPlatform(const PlatformConfig& config);

}  // namespace engine
