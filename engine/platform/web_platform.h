#pragma once
// The browser back end: the page's canvas with a WebGL 2 context, touch, mouse and keys from
// html5.h, the page's visibility as the app's background state, and the animation frame as the
// frame loop. Built only by emscripten.

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/platform/platform.h"
#include "engine/render/renderer.h"

namespace engine::platform {

class WebPlatform : public Platform {
public:
    // Null with a log line when the page's canvas gives no WebGL 2 context.
    static std::unique_ptr<WebPlatform> create(const PlatformConfig& config);
    ~WebPlatform() override;

    // Sound through the same OpenAL back end as the desktop (emscripten's, on Web Audio).
    void attach(World& world) override;
    bool pollEvents(Input& input, Screen& screen) override;
    float frameSeconds() override;
    bool suspended() const override;
    void present(World& world) override;
    bool screenshot(World& world, const std::string& path) override;
    // Returns at once: the browser calls `frame` from each animation frame until it returns false.
    void run(std::function<bool()> frame) override;

    // Fed by the page's event callbacks, between frames. Positions are CSS pixels on the canvas;
    // `touch` is the finger's identifier, -1 for the mouse.
    enum class PointerEvent { Press, Move, Release };
    void queuePointer(PointerEvent kind, double cssX, double cssY, long touch = -1);
    void queueKey(const std::string& name, bool down);
    void setHidden(bool hidden);
    void releaseEverything();
    // Ends the frame loop and tells the page why (it offers a reload).
    void stop(const std::string& why);
    float wheel = 0;  // notches since the last frame
    // The fingers on the canvas: while there is one the mouse is ignored (the browser imitates it).
    std::set<long> fingers;

private:
    WebPlatform(const PlatformConfig& config, int context);
    static int animationFrame(double now, void* self);
    void fitCanvas();

    struct Queued {
        enum class Kind { Press, Move, Release, KeyDown, KeyUp, ReleaseAll } kind;
        Vec2 at{};
        long touch = -1;
        std::string key;
    };

    PlatformConfig config_;
    int context_ = 0;
    std::unique_ptr<render::Renderer> renderer_;
    std::function<bool()> frame_;
    std::deque<Queued> queued_;
    std::set<std::string> heldKeys_;
    int width_ = 1, height_ = 1;  // canvas pixels
    double cssWidth_ = 1, cssHeight_ = 1;
    bool hidden_ = false;
    std::string shownTitle_, shownLanguage_;
    bool clockRunning_ = false;
    bool stopped_ = false;
    bool firstShown_ = false;
    double lastNow_ = 0;
};

}  // namespace engine::platform
