/*
 * Runs the game on an SDL surface, in a window or offscreen. pollEvents turns SDL's events into
 * input, in drawable pixels, and keeps the hidden and focus flags; suspended() is derived from
 * those flags, and frameSeconds() stops the clock by it. present() and screenshot() both draw at
 * the drawable size that pollEvents last stored, so events are polled before a frame is drawn.
 * Offscreen, time advances by a fixed step and only screenshot() draws.
 */
#include "engine/platform/sdl_platform.h"

#include <algorithm>
#include <stdexcept>

#include "engine/audio/audio_system.h"
#include "engine/haptics.h"
#include "engine/log.h"
#include "engine/platform/sdl_calls.h"
#include "engine/render/png.h"
#include "engine/world.h"

namespace engine::platform {
namespace {

// A long stall (a dragged window, a debugger) must not teleport soldiers across the field.
constexpr float kMaxFrameSeconds = 0.1f;

std::string keyName(SDL_Keycode key) {
    // The phone's back key does what Escape does on a keyboard.
    if (key == SDLK_AC_BACK) return "Escape";
    // Empty for a key SDL has no name for; pollEvents drops such presses.
    return SDL_GetKeyName(key);
}

// While a finger touches the screen the mouse is left alone (SDL imitates touches as a mouse too).
bool fingerDown(const Input& input) {
    return !input.touches().empty();
}

}  // namespace

SdlPlatform::SdlPlatform(const PlatformConfig& config, std::unique_ptr<GlSurface> surface,
                         std::unique_ptr<render::Renderer> renderer)
    : config_(config), surface_(std::move(surface)), renderer_(std::move(renderer)) {
    renderer_->setStatsVisible(config.stats);
    if (!surface_->offscreen() && !config.iconPng.empty() && !surface_->setIcon(config.iconPng))
        log::warn("platform: the window icon does not decode");
    // Read here so that pointer positions can be scaled before the first pollEvents has finished.
    surface_->drawableSize(drawableWidth_, drawableHeight_);
    // We take touches and the mouse each on their own; SDL's imitations of one by the other would
    // press the pointer twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

SdlPlatform::~SdlPlatform() {
    // The renderer goes while the surface's GL context still exists.
    renderer_.reset();
}

void SdlPlatform::attach(World& world) {
    // Offscreen runs stop here, so they open neither sound nor haptics.
    if (config_.mode != PlatformConfig::Mode::Window) return;
    world.service<audio::AudioSystem>().openDevice();
    haptics_ = SdlHaptics::open();
    if (haptics_) haptics_->connect(world.service<Haptics>());
}

// SDL reports the mouse in window points, while the game works in drawable pixels. With a 540x1080
// window and a 1080x2160 drawable, (100, 50) becomes (200, 100). A window size of zero falls back
// to a scale of 1 instead of dividing by it.
Vec2 SdlPlatform::toScreen(float windowX, float windowY) const {
    int ww = 0, wh = 0;
    surface_->windowSize(ww, wh);
    float sx = ww > 0 ? float(drawableWidth_) / float(ww) : 1.0f;
    float sy = wh > 0 ? float(drawableHeight_) / float(wh) : 1.0f;
    return {windowX * sx, windowY * sy};
}

void SdlPlatform::releaseEverything(Input& input) {
    for (const std::string& k : heldKeys_) input.releaseKey(k);
    heldKeys_.clear();
    input.releaseTouches();
    // Asked after the touches are let go, since the first finger drives the pointer too and its
    // release may have ended the hold already.
    if (input.pointerHeld()) input.pointerRelease();
}

bool SdlPlatform::pollEvents(Input& input, Screen& screen) {
    // A request to close does not cut the loop short: the queue is still emptied and the screen
    // size set.
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        hidden_ = true;
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_EXPOSED:
                        hidden_ = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focused_ = false;
                        // Keys and fingers lifted elsewhere never come back as releases.
                        releaseEverything(input);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focused_ = true;
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        open = false;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                hidden_ = true;
                releaseEverything(input);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                hidden_ = false;
                break;
            case SDL_KEYDOWN: {
                // Auto-repeat is ignored, so a held key counts as one press.
                if (e.key.repeat) break;
                std::string name = keyName(e.key.keysym.sym);
                if (name.empty()) break;
                // F3 and F11 act here and are still passed on as ordinary key presses.
                if (name == "F3") renderer_->setStatsVisible(!renderer_->statsVisible());
                if (name == "F11" && !surface_->offscreen()) surface_->toggleFullscreen();
                // Remembered so that releaseEverything can let go of it if the key-up never
                // arrives.
                heldKeys_.insert(name);
                input.pressKey(name);
                break;
            }
            case SDL_KEYUP: {
                std::string name = keyName(e.key.keysym.sym);
                heldKeys_.erase(name);
                input.releaseKey(name);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                // Only the left button of a real mouse presses the pointer, and not while a finger
                // is down.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    fingerDown(input))
                    break;
                input.pointerPress(toScreen(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    fingerDown(input))
                    break;
                // Moves first, so the release happens where the button came up even if no motion
                // event led there.
                input.pointerMove(toScreen(float(e.button.x), float(e.button.y)));
                input.pointerRelease();
                break;
            case SDL_MOUSEWHEEL:
                input.scroll(float(e.wheel.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown(input)) break;
                input.pointerMove(toScreen(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
                // The first finger is the pointer too; every finger is a touch (a pinch takes two).
                input.touchDown(int64_t(e.tfinger.fingerId),
                                {e.tfinger.x * float(drawableWidth_), e.tfinger.y * float(drawableHeight_)});
                break;
            case SDL_FINGERMOTION:
                input.touchMove(int64_t(e.tfinger.fingerId),
                                {e.tfinger.x * float(drawableWidth_), e.tfinger.y * float(drawableHeight_)});
                break;
            case SDL_FINGERUP:
                // As with the mouse, the touch is brought to its last position before it ends.
                input.touchMove(int64_t(e.tfinger.fingerId),
                                {e.tfinger.x * float(drawableWidth_), e.tfinger.y * float(drawableHeight_)});
                input.touchUp(int64_t(e.tfinger.fingerId));
                break;
            default:
                break;
        }
    }
    // Read after the events, which were scaled with the size of the previous call. This new size
    // is the one the frame is drawn at.
    surface_->drawableSize(drawableWidth_, drawableHeight_);
    // The game never sees a screen smaller than 1x1, though the stored size may be zero.
    screen.width = std::max(1, drawableWidth_);
    screen.height = std::max(1, drawableHeight_);
    return open;
}

float SdlPlatform::frameSeconds() {
    if (surface_->offscreen()) return kOffscreenFrameSeconds;
    const uint64_t now = SDL_GetPerformanceCounter();
    // While in the background the game's clock stands still, and coming back is not one long frame.
    if (suspended() || !clockRunning_) {
        // The flag stays false while suspended, so the first call after coming back lands here
        // once more: it only notes the time and returns 0. The very first call takes the same
        // path.
        clockRunning_ = !suspended();
        lastCounter_ = now;
        return 0;
    }
    // Counter ticks divided by ticks per second. At 10,000,000 a second, 200,000 ticks give 0.02
    // s; a stall of 25,000,000 ticks is 2.5 s and is cut to 0.1.
    float seconds = float(double(now - lastCounter_) / double(SDL_GetPerformanceFrequency()));
    lastCounter_ = now;
    return std::clamp(seconds, 0.0f, kMaxFrameSeconds);
}

bool SdlPlatform::suspended() const {
    // An offscreen run has no user to hide or unfocus it, so window events never pause it.
    return !surface_->offscreen() && (hidden_ || !focused_);
}

void SdlPlatform::present(World& world) {
    if (surface_->offscreen()) return;
    // The title is set only when it changes, and before the hidden check, so a minimized window is
    // renamed too.
    if (world.caption().title != shownTitle_) {
        shownTitle_ = world.caption().title;
        SDL_SetWindowTitle(surface_->window(), shownTitle_.c_str());
    }
    if (hidden_) {
        // Nothing is visible and no refresh paces us: do not spin.
        SDL_Delay(16);
        return;
    }
    try {
        renderer_->render(world, drawableWidth_, drawableHeight_);
    } catch (const std::exception& e) {
        // A frame buffer the driver refuses (an absurd window size) costs this frame, not the game.
        log::error(std::string("renderer: ") + e.what());
        return;
    }
    // Frame buffer 0 is the window's own. A frame that failed to render never gets here, so the
    // swap is skipped with it.
    renderer_->blitTo(0, drawableWidth_, drawableHeight_);
    surface_->swap();
}

// Renders the world afresh instead of reading back the window, so it works offscreen, where
// present() draws nothing.
bool SdlPlatform::screenshot(World& world, const std::string& path) {
    std::string error;
    try {
        renderer_->render(world, drawableWidth_, drawableHeight_);
    } catch (const std::exception& e) {
        log::error("screenshot: " + path + ": " + e.what());
        return false;
    }
    if (!render::writePng(renderer_->readPixels(), path, error)) {
        log::error("screenshot: " + error);
        return false;
    }
    log::info("screenshot: " + path + " (" + std::to_string(drawableWidth_) + "x" +
              std::to_string(drawableHeight_) + ")");
    return true;
}

}  // namespace engine::platform
