/*
 * Keeps a button's state and shows it through the pages of its controller "button". The setters
 * and a check click store a value and end in updateLook, which picks the page. A radio button with
 * a target asks that controller instead of its own flag, and gets its look refreshed when the
 * controller applies its gears. In performClick the state changes first and the listeners run
 * afterwards.
 */
#include "uikit/button.h"

#include "uikit/controller.h"
#include "uikit/draw_context.h"
#include "uikit/image.h"
#include "uikit/stage.h"

namespace uikit {

Button::Button() : Component(ObjectKind::Button) {}

void Button::setTitle(std::string title) {
    title_ = std::move(title);
    if (auto t = child("title")) t->setText(title_);
}

void Button::setIcon(std::string url) {
    icon_ = std::move(url);
    if (auto i = child<Image>("icon")) i->setUrl(icon_);
}

// The search starts at the parent, so the button's own controllers are not candidates; it then
// climbs to the nearest ancestor that has the name. Null makes selected() fall back to the stored
// flag.
Controller* Button::radioTarget() const {
    if (mode_ != ButtonMode::Radio || radioController_.empty() || !parent()) return nullptr;
    return parent()->findController(radioController_);
}

bool Button::selected() const {
    if (Controller* c = radioTarget()) return c->selectedPage() == radioPage_;
    return selected_;
}

void Button::setSelected(bool on) {
    selected_ = on;
    updateLook();
}

void Button::setRelatedController(std::string controller, std::string page) {
    radioController_ = std::move(controller);
    radioPage_ = std::move(page);
    updateLook();
}

void Button::onClick(std::function<void()> listener) {
    clicks_.push_back(std::move(listener));
}

void Button::setClick(std::function<void()> listener) {
    clicks_.clear();
    clicks_.push_back(std::move(listener));
}

void Button::onChanged(std::function<void()> listener) {
    changes_.push_back(std::move(listener));
}

void Button::performClick() {
    // A disabled ancestor blocks the click as well, not just the button's own flag.
    for (const Object* o = this; o; o = o->parent())
        if (!o->enabled()) return;
    // The token is tested before each listener, so once one of them ends the button's life the
    // rest are skipped.
    std::weak_ptr<const void> alive = aliveToken();
    const std::shared_ptr<Object> keep = weak_from_this().lock();  // a listener may drop the last owner
    if (Stage* stage = home()) stage->playClick(*this);
    if (mode_ == ButtonMode::Check) {
        selected_ = !selected_;
        updateLook();
        std::vector<std::function<void()>> calls = changes_;
        for (auto& c : calls)
            if (!alive.expired()) c();
    } else if (Controller* c = radioTarget()) {
        // Choosing the page already selected changes nothing, so a second click does not deselect
        // a radio button, yet its click listeners still run.
        c->setSelectedPage(radioPage_);
    }
    // Copies: a listener may replace the listeners or dispose the button.
    std::vector<std::function<void()>> calls = clicks_;
    for (auto& c : calls)
        if (!alive.expired()) c();
}

void Button::setPressed(bool on) {
    if (pressed_ == on) return;
    pressed_ = on;
    updateLook();
}

void Button::setEnabled(bool on) {
    Component::setEnabled(on);
    updateLook();
}

void Button::dispose() {
    clicks_.clear();
    changes_.clear();
    Component::dispose();
}

void Button::updateLook() {
    Controller* look = controller("button");
    if (!look) return;
    auto pick = [&](const char* page) { return look->pageIndex(page); };
    // The order is selected, disabled, down, up, and a missing page falls through to the next.
    // With only "up" and "down", a selected, enabled, pressed button gets -1 for "selected" and
    // then shows "down".
    int page = -1;
    if (selected()) page = pick("selected");
    if (page < 0 && !enabled()) page = pick("disabled");
    if (page < 0 && pressed_) page = pick("down");
    if (page < 0) page = pick("up");
    if (page >= 0) look->setSelectedIndex(page);
}

void Button::onConstructed() {
    // Passes on a title or icon stored before the children existed; an empty one leaves the child
    // as built.
    if (!title_.empty()) setTitle(title_);
    if (!icon_.empty()) setIcon(icon_);
    updateLook();
}

void Button::draw(DrawContext& dc) const {
    if (!pressed_ || downScale == 1.0f) {
        Component::draw(dc);
        return;
    }
    // Pressed: shrink about the centre.
    DrawContext inner = dc;
    const float cx = width() * 0.5f, cy = height() * 0.5f;
    // With width 100 and scale 0.95, x = 0 goes to -50, -47.5 and then 2.5, while the centre stays
    // at 50.
    inner.m = dc.m * engine::Affine2::translate(cx, cy) * engine::Affine2::scale(downScale, downScale) *
              engine::Affine2::translate(-cx, -cy);
    Component::draw(inner);
}

// Skips Component's version, which refuses every point, so the button takes touches itself.
bool Button::hitTestLocal(engine::Vec2 local) const {
    return Object::hitTestLocal(local);
}

}  // namespace uikit
