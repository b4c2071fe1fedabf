/*
 * Plays one advert at a time and reports its course through the events object that came with it.
 * present() stores the advert in current_ and draws the first picture; a system in the world's
 * Input phase then calls frame(), which advances the countdown, reads the pointer and redraws. A
 * tap on close or skip, or tapClose(), leads to close(), which empties current_, resumes the game
 * and reports whether the advert ran to its end.
 */
#include "game/ads/advert_overlay.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/render/canvas.h"
#include "engine/world.h"
#include "game/data/text_keys.h"
#include "uikit/stage.h"

namespace game {

namespace {

// Laid out on a 540 x 1080 portrait screen and scaled to the real one.
constexpr float kDesignWidth = 540, kDesignHeight = 1080;

engine::Color rgb(uint32_t hex, float alpha = 1) {
    return {float((hex >> 16) & 0xff) / 255.0f, float((hex >> 8) & 0xff) / 255.0f, float(hex & 0xff) / 255.0f,
            alpha};
}

engine::Color mix(const engine::Color& a, const engine::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void disc(engine::CanvasLayer& layer, float cx, float cy, float r, const engine::Color& color) {
    layer.ellipse(cx - r, cy - r, 2 * r, 2 * r, engine::Fill::flat(color), 0, {});
}

void panel(engine::CanvasLayer& layer, float x, float y, float w, float h, float radius,
           const engine::Color& color) {
    layer.roundRect(x, y, w, h, radius, engine::Fill::flat(color), 0, {});
}

void centredText(engine::CanvasLayer& layer, const std::string& text, float cx, float y, float size,
                 const engine::Color& color) {
    engine::Vec2 m = engine::CanvasLayer::measureText(text, size);
    layer.text(text, cx - m.x / 2, y, size, color);
}

// The network serves its adverts in English; the tables may carry a creative's texts in the player's
// language under "advert.<product, lower case, letters and digits>.<field>".
std::string creativeText(const uikit::Stage& stage, const std::string& product, const char* field,
                         const std::string& served) {
    // Characters other than letters and digits are dropped: product "Sky Pop 2" with field
    // "tagline" looks up "advert.skypop2.tagline". Without an entry the served text is used.
    std::string key = "advert.";
    for (char ch : product)
        if (std::isalnum(static_cast<unsigned char>(ch)))
            key += char(std::tolower(static_cast<unsigned char>(ch)));
    key += std::string(".") + field;
    return stage.strings().has(key) ? stage.text(key) : served;
}

// The first character of a UTF-8 text (its product's initial), whole.
std::string firstCharacter(const std::string& text) {
    // Bytes of the form 10xxxxxx continue a character, so the two bytes C3 A9 give n = 2. An empty
    // text leaves n at 1, which the min below brings back to 0.
    size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    return text.substr(0, std::min(n, text.size()));
}

}  // namespace

AdvertOverlay::AdvertOverlay(engine::World& world) : world_(world) {
    // The destructor does not take this system out of the world, so it holds a weak reference to
    // alive_: once the overlay is gone the lock fails and frame() is not called on a dead object.
    world.addSystem(
        engine::Phase::Input,
        [this, alive = std::weak_ptr<bool>(alive_)](engine::World&) {
            if (alive.lock()) frame();
        },
        kInputOrder);
}

AdvertOverlay::~AdvertOverlay() = default;

float AdvertOverlay::scale() const {
    const engine::Screen& s = world_.screen();
    // The smaller ratio keeps the whole design on screen: 1080 x 2400 gives min(2, 2.22) = 2, and
    // draw() splits the 240 pixels of spare height above and below.
    return std::min(float(s.width) / kDesignWidth, float(s.height) / kDesignHeight);
}

engine::CanvasLayer* AdvertOverlay::layer() {
    // Made on first use, and again if the object has gone since; close() only deactivates it, so
    // later adverts reuse it.
    engine::SceneObject* o = object_.get();
    if (!o) {
        o = world_.createObject("AdvertOverlay");
        o->setPersistent(true);
        o->addComponent<engine::CanvasLayer>()->sortingOrder = kSortingOrder;
        object_ = o;
    }
    return o->getComponent<engine::CanvasLayer>();
}

bool AdvertOverlay::present(const adnet::Presentation& what,
                            std::shared_ptr<adnet::PresentationEvents> events) {
    // A second advert is refused while one is up, and so is one without events, since the later
    // steps call through them.
    if (current_ || !events) return false;
    current_ = Current{what, std::move(events)};
    // Covered by another screen: the game's clock and music wait until the close.
    world_.time().paused = true;
    if (engine::SceneObject* o = layer() ? object_.get() : nullptr) o->setActive(true);
    draw();
    current_->events->shown();
    return true;
}

double AdvertOverlay::remaining() const {
    return current_ ? std::max(0.0, current_->what.length - current_->elapsed) : 0;
}

std::optional<AdvertOverlay::Rect> AdvertOverlay::closeButton() const {
    if (!current_) return std::nullopt;
    const float s = scale();
    const float w = float(world_.screen().width);
    const Current& c = *current_;
    // The end is tested before the skip point, so a full-screen video that has run out gets the
    // round close button instead of the skip pill. A rewarded one has no button until its end.
    if (c.elapsed >= c.what.length) return Rect{w - 84 * s, 20 * s, 64 * s, 64 * s};
    if (c.what.kind == adnet::VideoKind::FullScreen && c.elapsed >= c.what.skipAt)
        return Rect{w - 170 * s, 24 * s, 150 * s, 56 * s};
    return std::nullopt;
}

// Placed in the centred design area, not from the screen's corner like the close button. On 1080 x
// 2400 the scale is 2 and top is 120, giving 600 x 160 at (240, 1840).
AdvertOverlay::Rect AdvertOverlay::actionButton() const {
    const float s = scale();
    const float cx = float(world_.screen().width) / 2;
    const float top = (float(world_.screen().height) - kDesignHeight * s) / 2;
    return {cx - 150 * s, top + 860 * s, 300 * s, 80 * s};
}

bool AdvertOverlay::tapClose() {
    if (!closeButton()) return false;
    close(current_->elapsed >= current_->what.length);
    return true;
}

void AdvertOverlay::finish() {
    if (!current_) return;
    current_->elapsed = current_->what.length;
    draw();
}

// Needs an advert up. The events are moved out and current_ emptied before closed() is called, so
// a handler that asks for another advert finds the overlay free, and the pause it sets is not
// undone afterwards.
void AdvertOverlay::close(bool watched) {
    std::shared_ptr<adnet::PresentationEvents> events = std::move(current_->events);
    current_.reset();
    world_.time().paused = false;
    // The release of the closing tap must not reach what lies below.
    claimThisFrame_ = true;
    if (engine::SceneObject* o = object_.get()) {
        o->getComponent<engine::CanvasLayer>()->clear();
        o->setActive(false);
    }
    events->closed(watched);
}

void AdvertOverlay::frame() {
    engine::Input& input = world_.input();
    if (!current_) {
        // The flag outlives the closing by one call: the next frame() still claims the pointer,
        // then lets it go.
        if (claimThisFrame_) input.setPointerOverUI(true);
        claimThisFrame_ = false;
        return;
    }
    input.setPointerOverUI(true);
    Current& c = *current_;
    // Unscaled time, because the game's own clock is paused. elapsed stops at the length, so a
    // long frame cannot overshoot.
    const double dt = world_.time().unscaledDeltaTime;
    c.elapsed = std::min(c.what.length, c.elapsed + dt);
    c.clock += dt;
    const engine::Vec2 p = input.pointerPosition();
    if (input.pointerDown()) {
        // A tap counts only if it starts and ends on the same button, so a finger already down
        // when a button appears does not press it.
        std::optional<Rect> closeRect = closeButton();
        c.pressedClose = closeRect && closeRect->contains(p.x, p.y);
        c.pressedAction = actionButton().contains(p.x, p.y);
    }
    if (input.pointerUp()) {
        // Looked up again, since the countdown may have ended during the press: on a 540 x 1080
        // screen skip spans x 370 to 520 but close only 456 to 520, so releasing at 400 then does
        // nothing.
        std::optional<Rect> closeRect = closeButton();
        bool onClose = c.pressedClose && closeRect && closeRect->contains(p.x, p.y);
        bool onAction = c.pressedAction && actionButton().contains(p.x, p.y);
        c.pressedClose = c.pressedAction = false;
        if (onClose) {
            close(c.elapsed >= c.what.length);
            // c refers into current_, which close() has emptied, so nothing below may run.
            return;
        }
        if (onAction) c.events->clicked();
    }
    draw();
}

void AdvertOverlay::draw() {
    engine::CanvasLayer* l = layer();
    if (!l || !current_) return;
    engine::CanvasLayer& layer = *l;
    layer.clear();
    const Current& c = *current_;
    const adnet::Creative& ad = c.what.creative;
    const uikit::Stage& stage = world_.service<uikit::Stage>();
    const std::string product = creativeText(stage, ad.product, "product", ad.product),
                      tagline = creativeText(stage, ad.product, "tagline", ad.tagline),
                      callToAction = creativeText(stage, ad.product, "action", ad.action);
    const float s = scale();
    const float W = float(world_.screen().width), H = float(world_.screen().height);
    const float left = (W - kDesignWidth * s) / 2, top = (H - kDesignHeight * s) / 2;
    const float t = float(c.clock);
    auto X = [&](float x) { return left + x * s; };
    auto Y = [&](float y) { return top + y * s; };
    const engine::Color bg = rgb(ad.background), accent = rgb(ad.accent), ink = rgb(ad.ink);

    // The whole screen is the advert's, lighter at the top.
    layer.roundRect(0, 0, W, H, 0, {mix(bg, {1, 1, 1, 1}, 0.12f), bg.scaled(0.68f)}, 0, {});

    // The moving picture behind the product.
    switch (ad.motif) {
        case adnet::Creative::Motif::Bubbles:
            for (int i = 0; i < 14; ++i) {
                // Speed, offset, column and size come from the index alone, so no bubble state is
                // kept between frames. Each rises from 650 to 90 and wraps: bubble 1 has speed 47
                // and offset 97, so it starts at 553 and first wraps after about 9.9 seconds.
                float speed = 40 + float(i * 7 % 30);
                float y = 650 - std::fmod(t * speed + float(i * 97), 560.0f);
                float x = float(30 + i * 83 % 480) + std::sin(t * 1.5f + float(i)) * 18;
                float r = float(10 + i * 5 % 20);
                disc(layer, X(x), Y(y), r * s, i % 2 ? engine::Color{1, 1, 1, 0.3f} : rgb(ad.accent, 0.55f));
            }
            break;
        case adnet::Creative::Motif::Orbit:
            for (int i = 0; i < 24; ++i) {
                float a = 0.5f + 0.5f * std::sin(t * 2 + float(i) * 1.7f);
                disc(layer, X(float(i * 131 % 520)), Y(float(110 + i * 71 % 520)), (2 + 1.5f * a) * s,
                     {1, 1, 1, 0.3f + 0.6f * a});
            }
            disc(layer, X(270), Y(390), 96 * s, rgb(ad.accent, 0.35f));
            for (int k = 0; k < 3; ++k) {
                float a = t * (0.8f + 0.35f * float(k)) + float(k) * 2.1f;
                float r = 150 + 28 * float(k);
                disc(layer, X(270 + std::cos(a) * r), Y(390 + std::sin(a) * r * 0.45f),
                     (16 + 5 * float(k)) * s, k == 1 ? accent : ink);
            }
            break;
        case adnet::Creative::Motif::Waves:
            for (int row = 0; row < 8; ++row)
                for (int col = 0; col < 18; ++col) {
                    // Heights run from 4 to 32, and taking off h / 2 keeps each bar centred on its
                    // row while it changes.
                    float h = 18 + 14 * std::sin(t * 2.2f + float(col) * 0.55f + float(row) * 0.8f);
                    panel(layer, X(float(col * 30 + 3)), Y(float(170 + row * 56) - h / 2), 24 * s, h * s,
                          8 * s, row % 2 ? rgb(ad.accent, 0.5f) : engine::Color{1, 1, 1, 0.22f});
                }
            break;
    }

    // The product itself, bobbing: a package with its label and initial.
    float bob = std::sin(t * 2) * 10;
    panel(layer, X(196), Y(282 + bob), 160 * s, 230 * s, 26 * s, {0, 0, 0, 0.18f});
    panel(layer, X(215), Y(248 + bob), 110 * s, 34 * s, 10 * s, ink.scaled(0.85f));
    layer.roundRect(X(190), Y(270 + bob), 160 * s, 230 * s, 26 * s, {ink, ink.scaled(0.88f)}, 0, {});
    layer.fillRect(X(190), Y(330 + bob), 160 * s, 90 * s, accent);
    centredText(layer, firstCharacter(product), X(270), Y(340 + bob), 64 * s, bg);

    centredText(layer, product, X(270), Y(640), 46 * s, ink);
    centredText(layer, tagline, X(270), Y(712), 24 * s, rgb(ad.ink, 0.9f));

    // The call to action, breathing.
    Rect action = actionButton();
    float grow = 1 + 0.04f * std::sin(t * 4);
    float aw = action.width * grow, ah = action.height * grow;
    // Half the growth is taken off the position, so the button swells about its centre: 300 design
    // units become at most 312, shifted 6 left. The touch area stays the fixed actionButton().
    float ax = action.x - (aw - action.width) / 2, ay = action.y - (ah - action.height) / 2;
    panel(layer, ax + 4 * s, ay + 6 * s, aw, ah, ah / 2, {0, 0, 0, 0.25f});
    layer.roundRect(ax, ay, aw, ah, ah / 2, {mix(accent, {1, 1, 1, 1}, 0.25f), accent}, 3 * s,
                    {1, 1, 1, 0.8f});
    centredText(layer, callToAction, ax + aw / 2, ay + (ah - 30 * s) / 2, 30 * s, bg.scaled(0.6f));

    // The advert's own chrome: its badge, its countdown or its buttons, its progress.
    panel(layer, 20 * s, 24 * s, 56 * s, 32 * s, 8 * s, {0, 0, 0, 0.45f});
    // The badge sits centred in its pill, whatever the language's word for it.
    centredText(layer, stage.text(data::text::AdvertBadge), 48 * s, 29 * s, 20 * s, {1, 1, 1, 1});
    const bool ended = c.elapsed >= c.what.length;
    // Rounds up, so the last second reads 1 until the end. The 1e-6 absorbs the error of summed
    // frame times: 3.0000001 left shows 3, not 4.
    const int left_s = int(std::ceil(c.what.length - c.elapsed - 1e-6));
    const bool rewarded = c.what.kind == adnet::VideoKind::Rewarded;
    if (std::optional<Rect> b = closeButton()) {
        if (ended) {
            layer.ellipse(b->x, b->y, b->width, b->height, engine::Fill::flat({0, 0, 0, 0.6f}), 2 * s,
                          {1, 1, 1, 0.9f});
            centredText(layer, "\u00d7", b->x + b->width / 2, b->y + 8 * s, 44 * s, {1, 1, 1, 1});
        } else {
            layer.roundRect(b->x, b->y, b->width, b->height, b->height / 2,
                            engine::Fill::flat({0, 0, 0, 0.6f}), 2 * s, {1, 1, 1, 0.9f});
            centredText(layer, stage.text(data::text::AdvertSkip), b->x + b->width / 2, b->y + 14 * s, 26 * s,
                        {1, 1, 1, 1});
        }
    } else {
        // Without a button the pill counts down to the reward, or for a full-screen video to the
        // skip point: skipAt 5 with 1.2 elapsed shows 4.
        const std::string seconds[] = {
            std::to_string(rewarded ? left_s : int(std::ceil(c.what.skipAt - c.elapsed - 1e-6)))};
        std::string label =
            stage.text(rewarded ? data::text::AdvertRewardIn : data::text::AdvertSkipIn, seconds);
        engine::Vec2 m = engine::CanvasLayer::measureText(label, 24 * s);
        float pw = std::max(150 * s, m.x + 36 * s);
        panel(layer, W - 20 * s - pw, 24 * s, pw, 48 * s, 24 * s, {0, 0, 0, 0.5f});
        layer.text(label, W - 20 * s - pw / 2 - m.x / 2, 36 * s, 24 * s, {1, 1, 1, 1});
    }
    if (rewarded && ended)
        centredText(layer, stage.text(data::text::AdvertRewardEarned), W / 2, 36 * s, 24 * s, accent);
    // A zero length counts as finished, which also avoids dividing by zero.
    float progress = c.what.length > 0 ? float(c.elapsed / c.what.length) : 1;
    layer.fillRect(0, H - 10 * s, W, 10 * s, {0, 0, 0, 0.35f});
    layer.fillRect(0, H - 10 * s, W * progress, 10 * s, accent);
}

nlohmann::json AdvertOverlay::dump() const {
    if (!current_) return nullptr;
    const Current& c = *current_;
    // closeButton() returns either button, so ended tells them apart and at most one of the two
    // flags is true.
    std::optional<Rect> b = closeButton();
    const bool ended = c.elapsed >= c.what.length;
    return {{"kind", adnet::toString(c.what.kind)},
            {"product", c.what.creative.product},
            {"elapsed", c.elapsed},
            {"length", c.what.length},
            {"closeButton", bool(b) && ended},
            {"skipButton", bool(b) && !ended}};
}

}  // namespace game
