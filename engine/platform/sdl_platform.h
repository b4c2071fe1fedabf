#pragma once
// The SDL back end: a portrait window, or the same GL rendering offscreen.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "engine/platform/gl_surface.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl_haptics.h"
#include "engine/render/renderer.h"

namespace engine::platform {

class SdlPlatform : public Platform {
public:
    // Offscreen runs have no real time to follow: each frame is this long, so they replay exactly.
    static constexpr float kOffscreenFrameSeconds = 1.0f / 60.0f;

    SdlPlatform(const PlatformConfig& config, std::unique_ptr<GlSurface> surface,
                std::unique_ptr<render::Renderer> renderer);
    ~SdlPlatform() override;

    bool pollEvents(Input& input, Screen& screen) override;
    float frameSeconds() override;
    bool suspended() const override;
    // A window draws and shows the frame. Offscreen draws only when a screenshot asks: nobody
    // would see the frames in between, and software GL is slow.
    void present(World& world) override;
    bool screenshot(World& world, const std::string& path) override;
    void attach(World& world) override;

    render::Renderer& renderer() { return *renderer_; }

private:
    Vec2 toScreen(float windowX, float windowY) const;
    void releaseEverything(Input& input);

    PlatformConfig config_;
    std::shared_ptr<SdlHaptics> haptics_;
    std::unique_ptr<GlSurface> surface_;
    std::unique_ptr<render::Renderer> renderer_;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    bool hidden_ = false, focused_ = true;
    std::string shownTitle_ = "Tinyfront";
    std::set<std::string> heldKeys_;
    uint64_t lastCounter_ = 0;
    bool clockRunning_ = false;
};

}  // namespace engine::platform
