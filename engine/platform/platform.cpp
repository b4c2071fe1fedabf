/*
 * Chooses and builds the back end for a run. createPlatform checks the size, answers headless at
 * once, and otherwise hands over to the browser's platform or builds an SDL one in two steps: a
 * surface with its GL context, then the renderer that draws through it. A failure on the desktop
 * path is logged and becomes null, so callers have one thing to test.
 */
#include "engine/platform/platform.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/log.h"
#include "engine/render/renderer.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web_platform.h"
#else
#include "engine/platform/gl_surface.h"
#include "engine/platform/sdl_platform.h"
#endif

namespace engine {
namespace {

// No display, nothing drawn: the frame loop steps by its fixed step and scripts feed the input.
class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(const PlatformConfig& config) : config_(config) {}
    // Input is left untouched and the answer is always true: a headless run is never ended from
    // here.
    bool pollEvents(Input&, Screen& screen) override {
        screen.width = config_.width;
        screen.height = config_.height;
        return true;
    }
    float frameSeconds() override { return 0; }
    bool suspended() const override { return false; }
    void present(World&) override {}
    bool screenshot(World&, const std::string& path) override {
        log::error("screenshot: a headless run draws nothing, " + path + " not written (use --offscreen)");
        return false;
    }

private:
    PlatformConfig config_;
};

constexpr int kMaxSide = 8192;

}  // namespace

bool haveDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    // A variable that is set but empty counts as unset.
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(var); v && *v) return true;
    return false;
}

std::unique_ptr<Platform> createPlatform(const PlatformConfig& config) {
    if (config.width <= 0 || config.height <= 0 || config.width > kMaxSide || config.height > kMaxSide) {
        log::error("platform: window size " + std::to_string(config.width) + "x" +
                   std::to_string(config.height) + " is not between 1x1 and " + std::to_string(kMaxSide) +
                   "x" + std::to_string(kMaxSide));
        return nullptr;
    }
    // The size limits above hold for headless runs too, but no surface is created for them.
    if (config.mode == PlatformConfig::Mode::Headless) return std::make_unique<HeadlessPlatform>(config);
#ifdef __EMSCRIPTEN__
    // The page has one mode: its canvas.
    return platform::WebPlatform::create(config);
#else
    const bool offscreen = config.mode == PlatformConfig::Mode::Offscreen;
    std::string error;
    auto surface = platform::GlSurface::create(offscreen, config.width, config.height, error);
    if (!surface) {
        log::error(std::string("platform: ") + (offscreen ? "offscreen: " : "window: ") + error);
        return nullptr;
    }
    // The surface comes first because the renderer needs its current GL context. If the renderer
    // throws, the surface is destroyed on the way out.
    try {
        auto renderer = std::make_unique<render::Renderer>();
        return std::make_unique<platform::SdlPlatform>(config, std::move(surface), std::move(renderer));
    } catch (const std::exception& e) {
        log::error(std::string("platform: renderer: ") + e.what());
        return nullptr;
    }
#endif
}

}  // namespace engine
