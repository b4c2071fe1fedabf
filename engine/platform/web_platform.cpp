#include "engine/platform/web_platform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "engine/audio/audio_system.h"
#include "engine/haptics.h"
#include "engine/log.h"
#include "engine/render/png.h"
#include "engine/world.h"

namespace engine::platform {
namespace {

constexpr const char* kCanvas = "#canvas";
// A long stall (a tab switch the page did not hear of, a debugger) must not teleport soldiers.
constexpr float kMaxFrameSeconds = 0.1f;

// The page's side of things that html5.h has no call for. The phone's back gesture arrives as a
// history step: we keep one entry of our own on the stack and hear it as the back key. Browsers
// start audio only after a gesture that counts (touchend, not touchstart), and each context must be
// resumed by one; the page going hidden suspends the audio as a phone app's would be.
EM_JS(void, tf_web_install_page, (), {
    var canvas = document.getElementById('canvas');
    canvas.addEventListener(
        'contextmenu', function(e) { e.preventDefault(); });
    if (!history.state || !history.state.tinyfront) history.pushState({tinyfront : 1}, "");
    window.addEventListener(
        'popstate', function() {
            history.pushState({tinyfront : 1}, "");
            Module['_tf_web_back']();
        });
    var resumeAudio = function() {
        if (document.hidden || typeof AL == 'undefined' || !AL.contexts) return;
        for (var id in AL.contexts) {
            var ctx = AL.contexts[id];
            if (ctx && ctx.audioCtx && ctx.audioCtx.state == 'suspended') ctx.audioCtx.resume();
        }
    };
    [ 'touchend', 'mouseup', 'keydown', 'click' ].forEach(
        function(name) { window.addEventListener(name, resumeAudio, true); });
    document.addEventListener(
        'visibilitychange', function() {
            if (!document.hidden) return resumeAudio();
            if (typeof AL == 'undefined' || !AL.contexts) return;
            for (var id in AL.contexts) {
                var ctx = AL.contexts[id];
                if (ctx && ctx.audioCtx && ctx.audioCtx.state == 'running') ctx.audioCtx.suspend();
            }
        });
});

// The loading screen stays until the first frame is on the canvas.
EM_JS(void, tf_web_first_frame, (), {
    if (Module['onFirstFrame']) Module['onFirstFrame']();
});

// Frame times for the page's own figures (and its tests): the work of each frame and the interval
// between animation frames, the last few hundred of each.
EM_JS(void, tf_web_frame_done, (double workMs, double now), {
    var s = Module['tfFrames'] || (Module['tfFrames'] = {count : 0, work : [], interval : [], last : 0});
    s.count++;
    s.work.push(workMs);
    if (s.last) s.interval.push(now - s.last);
    s.last = now;
    if (s.work.length > 600) s.work.shift();
    if (s.interval.length > 600) s.interval.shift();
});

// The page's title and language follow the game's; the next visit's loading page starts in it.
EM_JS(void, tf_web_page_language, (const char* title, const char* language), {
    document.title = UTF8ToString(title);
    var tag = UTF8ToString(language);
    if (!tag) return;
    document.documentElement.lang = tag;
    try {
        localStorage.setItem('tinyfront.language', tag);
    } catch (e) {
    }
});

EM_JS(void, tf_web_stopped, (const char* why), {
    if (Module['onStopped']) Module['onStopped'](UTF8ToString(why));
});

WebPlatform* instance = nullptr;

std::string keyName(const EmscriptenKeyboardEvent& e) {
    // The names the desktop build gives (SDL's): "A", "Escape", "F3", "Return", "Space"...
    std::string key = e.key;
    if (key.size() == 1) {
        if (key == " ") return "Space";
        return std::string(1, char(std::toupper(static_cast<unsigned char>(key[0]))));
    }
    if (key == "Enter") return "Return";
    if (key.rfind("Arrow", 0) == 0) return key.substr(5);
    if (key == "Esc") return "Escape";
    return key;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    auto* self = static_cast<WebPlatform*>(user);
    if (e->repeat) return EM_TRUE;
    std::string name = keyName(*e);
    if (name.empty() || name == "Unidentified") return EM_FALSE;
    self->queueKey(name, type == EMSCRIPTEN_EVENT_KEYDOWN);
    // The browser keeps its own keys (reload, zoom, developer tools); Escape is the game's.
    return name == "Escape" ? EM_TRUE : EM_FALSE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* self = static_cast<WebPlatform*>(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        double x = double(t.targetX), y = double(t.targetY);
        // Every finger is a touch; the first one is the pointer too (a pinch takes two).
        const long id = long(t.identifier);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            self->fingers.insert(id);
            self->queuePointer(WebPlatform::PointerEvent::Press, x, y, id);
        } else if (self->fingers.count(id)) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                self->queuePointer(WebPlatform::PointerEvent::Move, x, y, id);
            } else {
                self->queuePointer(WebPlatform::PointerEvent::Release, x, y, id);
                self->fingers.erase(id);
            }
        }
    }
    // Handled here: no scrolling, no pinch zoom, no imitated mouse events after the touch.
    return EM_TRUE;
}

EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void* user) {
    // A notch is about 100 pixels of scrolling; up (negative) zooms in, as on the desktop.
    static_cast<WebPlatform*>(user)->wheel += float(-e->deltaY / 100.0);
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* self = static_cast<WebPlatform*>(user);
    if (!self->fingers.empty()) return EM_TRUE;
    double x = double(e->targetX), y = double(e->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button != 0) return EM_TRUE;
            self->queuePointer(WebPlatform::PointerEvent::Press, x, y);
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button != 0) return EM_TRUE;
            self->queuePointer(WebPlatform::PointerEvent::Release, x, y);
            break;
        default:
            self->queuePointer(WebPlatform::PointerEvent::Move, x, y);
            break;
    }
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    static_cast<WebPlatform*>(user)->setHidden(e->hidden != 0);
    return EM_FALSE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* user) {
    // Keys and fingers lifted elsewhere never come back as releases.
    static_cast<WebPlatform*>(user)->releaseEverything();
    return EM_FALSE;
}

EM_BOOL onContextLost(int, const void*, void* user) {
    // Progress is saved at every change; a reload brings the game back where it was.
    log::error("platform: the browser took the WebGL context away");
    static_cast<WebPlatform*>(user)->stop("web.context_lost");
    return EM_TRUE;
}

}  // namespace

}  // namespace engine::platform

// The page's back step (see tf_web_install_page).
extern "C" EMSCRIPTEN_KEEPALIVE void tf_web_back() {
    if (engine::platform::instance) {
        engine::platform::instance->queueKey("Escape", true);
        engine::platform::instance->queueKey("Escape", false);
    }
}

namespace engine::platform {

std::unique_ptr<WebPlatform> WebPlatform::create(const PlatformConfig& config) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    // The renderer draws into its own frame buffer and copies it out: the page's needs no depth.
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context <= 0) {
        log::error("platform: this browser gives the page no WebGL 2 context (error " +
                   std::to_string(int(context)) + ")");
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    std::unique_ptr<WebPlatform> platform(new WebPlatform(config, int(context)));
    try {
        // At two device pixels to a CSS pixel and more, edges need no multisampling, and a phone
        // is spared four samples of a full-screen frame (over 80 MB at 1080 x 2400).
        const bool finePixels = emscripten_get_device_pixel_ratio() >= 2;
        platform->renderer_ = std::make_unique<render::Renderer>(finePixels ? 0 : 4);
    } catch (const std::exception& e) {
        log::error(std::string("platform: renderer: ") + e.what());
        return nullptr;
    }
    platform->renderer_->setStatsVisible(config.stats);
    return platform;
}

WebPlatform::WebPlatform(const PlatformConfig& config, int context) : config_(config), context_(context) {
    instance = this;
    tf_web_install_page();
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouse);
    emscripten_set_wheel_callback(kCanvas, this, EM_TRUE, onWheel);
    emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(kCanvas, this, EM_TRUE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onBlur);
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE,
                                             reinterpret_cast<em_webgl_context_callback>(onContextLost));
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
        hidden_ = visibility.hidden != 0;
    fitCanvas();
}

WebPlatform::~WebPlatform() {
    renderer_.reset();
    if (instance == this) instance = nullptr;
    emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context_));
}

// A phone's vibrator through navigator.vibrate, where the browser has it (not desktop browsers,
// not iOS); it takes a length only, so a rumble of any strength above zero plays its whole length.
EM_JS(int, tf_web_can_vibrate, (), { return typeof navigator.vibrate == 'function' ? 1 : 0; });
EM_JS(int, tf_web_vibrate, (int milliseconds), {
    try {
        return navigator.vibrate(milliseconds) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

void WebPlatform::attach(World& world) {
    world.service<audio::AudioSystem>().openDevice();
    if (tf_web_can_vibrate())
        world.service<Haptics>().setDevice([](float strength, int milliseconds) {
            return strength > 0 && milliseconds > 0 && tf_web_vibrate(milliseconds) != 0;
        });
}

void WebPlatform::fitCanvas() {
    // The canvas is laid out by the page (the whole viewport); its pixels follow the device's.
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    cssWidth_ = std::max(1.0, cssW);
    cssHeight_ = std::max(1.0, cssH);
    double ratio = emscripten_get_device_pixel_ratio();
    if (!(ratio > 0)) ratio = 1;
    int w = std::clamp(int(std::lround(cssWidth_ * ratio)), 1, 8192);
    int h = std::clamp(int(std::lround(cssHeight_ * ratio)), 1, 8192);
    if (w != width_ || h != height_) {
        emscripten_set_canvas_element_size(kCanvas, w, h);
        width_ = w;
        height_ = h;
    }
}

void WebPlatform::queuePointer(PointerEvent kind, double cssX, double cssY, long touch) {
    Queued q;
    q.touch = touch;
    q.kind = kind == PointerEvent::Press     ? Queued::Kind::Press
             : kind == PointerEvent::Release ? Queued::Kind::Release
                                             : Queued::Kind::Move;
    // Positions become canvas pixels with the canvas's size at the time they happened.
    q.at = {float(cssX * double(width_) / cssWidth_), float(cssY * double(height_) / cssHeight_)};
    queued_.push_back(std::move(q));
}

void WebPlatform::queueKey(const std::string& name, bool down) {
    Queued q;
    q.kind = down ? Queued::Kind::KeyDown : Queued::Kind::KeyUp;
    q.key = name;
    queued_.push_back(std::move(q));
}

void WebPlatform::setHidden(bool hidden) {
    hidden_ = hidden;
    if (hidden) releaseEverything();
}

void WebPlatform::releaseEverything() {
    fingers.clear();
    Queued q;
    q.kind = Queued::Kind::ReleaseAll;
    queued_.push_back(std::move(q));
}

bool WebPlatform::pollEvents(Input& input, Screen& screen) {
    // A tap is a press in one frame and a release in a later one, however fast the finger was:
    // at most one pointer edge is applied per frame, the rest waits for the next.
    bool edge = false;
    input.scroll(wheel);
    wheel = 0;
    while (!queued_.empty()) {
        Queued& q = queued_.front();
        const bool isEdge = q.kind == Queued::Kind::Press || q.kind == Queued::Kind::Release;
        if (isEdge && edge) break;
        edge = edge || isEdge;
        switch (q.kind) {
            case Queued::Kind::Press:
            case Queued::Kind::Release:
                if (q.kind == Queued::Kind::Press) {
                    if (q.touch >= 0)
                        input.touchDown(q.touch, q.at);
                    else
                        input.pointerPress(q.at);
                } else if (q.touch >= 0) {
                    input.touchMove(q.touch, q.at);
                    input.touchUp(q.touch);
                } else {
                    input.pointerMove(q.at);
                    input.pointerRelease();
                }
                break;
            case Queued::Kind::Move:
                if (q.touch >= 0)
                    input.touchMove(q.touch, q.at);
                else
                    input.pointerMove(q.at);
                break;
            case Queued::Kind::KeyDown:
                if (q.key == "F3") renderer_->setStatsVisible(!renderer_->statsVisible());
                heldKeys_.insert(q.key);
                input.pressKey(q.key);
                break;
            case Queued::Kind::KeyUp:
                heldKeys_.erase(q.key);
                input.releaseKey(q.key);
                break;
            case Queued::Kind::ReleaseAll:
                for (const std::string& k : heldKeys_) input.releaseKey(k);
                heldKeys_.clear();
                input.releaseTouches();
                if (input.pointerHeld()) input.pointerRelease();
                break;
        }
        queued_.pop_front();
    }
    // A resize or a rotation re-lays the UI from the new screen size.
    fitCanvas();
    screen.width = width_;
    screen.height = height_;
    return true;
}

float WebPlatform::frameSeconds() {
    const double now = emscripten_get_now();
    // While hidden the game's clock stands still, and coming back is not one long frame.
    if (hidden_ || !clockRunning_) {
        clockRunning_ = !hidden_;
        lastNow_ = now;
        return 0;
    }
    float seconds = float((now - lastNow_) / 1000.0);
    lastNow_ = now;
    return std::clamp(seconds, 0.0f, kMaxFrameSeconds);
}

bool WebPlatform::suspended() const {
    return hidden_;
}

void WebPlatform::present(World& world) {
    const Caption& caption = world.caption();
    if (caption.title != shownTitle_ || caption.language != shownLanguage_) {
        shownTitle_ = caption.title;
        shownLanguage_ = caption.language;
        tf_web_page_language(shownTitle_.c_str(), shownLanguage_.c_str());
    }
    if (hidden_) return;
    try {
        renderer_->render(world, width_, height_);
    } catch (const std::exception& e) {
        log::error(std::string("renderer: ") + e.what());
        return;
    }
    renderer_->blitTo(0, width_, height_);
}

bool WebPlatform::screenshot(World& world, const std::string& path) {
    std::string error;
    try {
        renderer_->render(world, width_, height_);
    } catch (const std::exception& e) {
        log::error("screenshot: " + path + ": " + e.what());
        return false;
    }
    if (!render::writePng(renderer_->readPixels(), path, error)) {
        log::error("screenshot: " + error);
        return false;
    }
    return true;
}

void WebPlatform::stop(const std::string& why) {
    if (stopped_) return;
    stopped_ = true;
    tf_web_stopped(why.c_str());
}

int WebPlatform::animationFrame(double, void* user) {
    auto* self = static_cast<WebPlatform*>(user);
    if (self->stopped_) return EM_FALSE;
    const double start = emscripten_get_now();
    if (!self->frame_()) {
        self->stop("web.closed");
        return EM_FALSE;
    }
    tf_web_frame_done(emscripten_get_now() - start, start);
    if (!self->firstShown_ && !self->hidden_) {
        self->firstShown_ = true;
        tf_web_first_frame();
    }
    return EM_TRUE;
}

void WebPlatform::run(std::function<bool()> frame) {
    frame_ = std::move(frame);
    emscripten_request_animation_frame_loop(animationFrame, this);
}

}  // namespace engine::platform
