#include "uikit/stage.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <typeinfo>

#include "engine/content_error.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/render/canvas.h"
#include "engine/world.h"
#include "uikit/builder.h"
#include "uikit/button.h"
#include "uikit/controller.h"
#include "uikit/draw_context.h"
#include "uikit/graph.h"
#include "uikit/progress_bar.h"
#include "uikit/text_field.h"
#include "uikit/transition.h"
#include "uikit/window.h"

namespace uikit {

namespace {

constexpr int kCanvasOrder = 1000;  // over the game's own canvas layers

// Where touches find a node: settled scales in place of the drawn ones while it eases in.
engine::Affine2 localOf(const Object& o) {
    float m[6];
    o.touchMatrix(m);
    return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

Button* buttonOf(Object* o) {
    for (; o; o = o->parent())
        if (auto* b = dynamic_cast<Button*>(o)) return b;
    return nullptr;
}

bool enabledChain(const Object* o) {
    for (; o; o = o->parent())
        if (!o->enabled()) return false;
    return true;
}

// The topmost touchable node under a point of the parent's space.
Object* hitNode(Object& n, engine::Vec2 inParent) {
    if (!n.visible() || !n.gearVisible() || !n.touchable() || n.isDisposed()) return nullptr;
    const engine::Vec2 local = localOf(n).inverse().apply(inParent);
    if (const Component* c = n.asComponent()) {
        if (c->clipChildren && !c->Object::hitTestLocal(local)) return nullptr;
        const std::vector<Object*>& order = c->drawOrder();
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (Object* hit = hitNode(**it, local)) return hit;
    }
    return n.hitTestLocal(local) ? &n : nullptr;
}

// The kit's own component classes keep the empty per-frame hook: only other classes (panels,
// extension classes) need a call every frame.
template <class... T>
bool kitOnly(const Component& c) {
    static_assert((std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()> && ...),
                  "a kit class with its own OnUpdate must leave this list");
    return ((typeid(c) == typeid(T)) || ...);
}

template <class F>
void forShown(const Object& n, F&& f) {
    if (!n.visible() || !n.gearVisible()) return;
    f(n);
    if (const Component* c = n.asComponent())
        for (const Object* child : c->drawOrder()) forShown(*child, f);
}

}  // namespace

Stage::Stage(engine::World& world) : world_(world), root_(std::make_shared<Component>()) {
    root_->setHome(*this);
    root_->setIsRoot(true);
    root_->setName("root");
    updateScreen();
    world_.addSystem(
        engine::Phase::Input, [this](engine::World&) { inputStep(); }, 0);
    world_.addSystem(
        engine::Phase::AfterUpdate, [this](engine::World&) { updateStep(); }, 0);
    world_.addSystem(
        engine::Phase::LateUpdate, [this](engine::World&) { drawStep(); }, 0);
    world_.addDumpSection("ui", [this] { return dump(); });
}

Stage::~Stage() {
    // Windows still on the root leave it quietly: the game that would hear their hooks is gone.
    root_->setIsRoot(false);
}

Stage& Stage::current() {
    engine::World* w = engine::World::current();
    if (!w) throw std::logic_error("ui: there is no world");
    return w->service<Stage>();
}

void Stage::setContentScale(float designWidth, float designHeight, ScreenMatch match) {
    designWidth_ = designWidth;
    designHeight_ = designHeight;
    match_ = match;
    updateScreen();
}

void Stage::updateScreen() {
    const float w = float(std::max(1, world_.screen().width)), h = float(std::max(1, world_.screen().height));
    float scale = 1;
    if (designWidth_ > 0 && designHeight_ > 0) {
        const float sw = w / designWidth_, sh = h / designHeight_;
        switch (match_) {
            case ScreenMatch::MatchWidthOrHeight:
                scale = std::min(sw, sh);
                break;
            case ScreenMatch::MatchWidth:
                scale = sw;
                break;
            case ScreenMatch::MatchHeight:
                scale = sh;
                break;
        }
    }
    scale_ = scale;
    root_->setSize(w / scale, h / scale);
}

Package& Stage::addPackage(std::string_view resourcePath) {
    const std::string path(resourcePath);
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (auto it = packages_.find(name); it != packages_.end()) return *it->second;
    const nlohmann::json& d = world_.resources().loadJson(path);
    auto pkg = std::make_unique<Package>(path, d, world_.resources().root());
    Package& ref = *pkg;
    packages_.emplace(pkg->name(), std::move(pkg));
    return ref;
}

Package* Stage::package(std::string_view name) const {
    auto it = packages_.find(name);
    return it == packages_.end() ? nullptr : it->second.get();
}

std::shared_ptr<Component> Stage::createObject(std::string_view packageName, std::string_view componentName) {
    const Package* p = package(packageName);
    if (!p) throw engine::ContentError("ui: package '" + std::string(packageName) + "' is not loaded");
    BuildContext context;
    return Builder(*this, *p, context).component(std::string(componentName));
}

std::shared_ptr<Component> Stage::createObjectFromUrl(std::string_view url) {
    std::string pkg, item;
    if (!parseUrl(url, pkg, item))
        throw engine::ContentError("ui: '" + std::string(url) + "' is not a ui:// url");
    return createObject(pkg, item);
}

const ImageItem* Stage::imageItem(std::string_view url) const {
    std::string pkg, item;
    if (!parseUrl(url, pkg, item)) return nullptr;
    const Package* p = package(pkg);
    return p ? p->image(item) : nullptr;
}

const SoundItem* Stage::soundItem(std::string_view url) const {
    std::string pkg, item;
    if (!parseUrl(url, pkg, item)) return nullptr;
    const Package* p = package(pkg);
    return p ? p->sound(item) : nullptr;
}

void Stage::setExtension(std::string url, Factory factory) {
    extensions_[std::move(url)] = std::move(factory);
}

std::shared_ptr<Component> Stage::makeExtension(std::string_view url) const {
    auto it = extensions_.find(url);
    return it == extensions_.end() ? nullptr : it->second();
}

void Stage::setStrings(std::shared_ptr<const StringTable> table) {
    if (!table) table = std::make_shared<StringTable>();
    // A fresh settings object: fields keep reading the old one until they are refreshed below.
    auto next = std::make_shared<TextSettings>(*textSettings_);
    next->strings = std::move(table);
    textSettings_ = std::move(next);
    refreshTexts();
}

void Stage::setTextScale(float scale) {
    auto next = std::make_shared<TextSettings>(*textSettings_);
    next->scale = scale > 0 ? scale : 1;
    textSettings_ = std::move(next);
    refreshTexts();
}

void Stage::adoptText(TextField& field) {
    // Dropped fields are pruned as the list grows, so rebuilding panels keeps it near the live count.
    if (texts_.size() >= 64 && texts_.size() % 64 == 0)
        std::erase_if(texts_, [](const std::weak_ptr<TextField>& t) { return t.expired(); });
    texts_.push_back(std::static_pointer_cast<TextField>(field.shared_from_this()));
    field.useSettings(textSettings_);
}

void Stage::refreshTexts() {
    std::erase_if(texts_, [](const std::weak_ptr<TextField>& t) { return t.expired(); });
    for (const std::weak_ptr<TextField>& t : texts_)
        if (auto field = t.lock()) field->useSettings(textSettings_);
}

void Stage::setClickSound(std::string_view url) {
    if (!soundItem(url))
        throw engine::ContentError("ui: the click sound '" + std::string(url) +
                                   "' is not a sound item of a loaded package");
    clickSound_ = std::string(url);
}

const SoundItem* Stage::clickSound() const {
    return clickSound_.empty() ? nullptr : soundItem(clickSound_);
}

void Stage::playClick(const Button& button) {
    if (button.soundVolumeScale() <= 0 || !soundPlayer_) return;
    const SoundItem* s = button.sound.empty() ? clickSound() : soundItem(button.sound);
    if (!s) return;
    const float volume = std::clamp(soundVolume_ * button.soundVolumeScale() * s->volume, 0.0f, 1.0f);
    if (volume > 0) soundPlayer_(*s, volume);
}

Object* Stage::hitTest(engine::Vec2 screenPixels) const {
    const engine::Vec2 p{screenPixels.x / scale_, screenPixels.y / scale_};
    return hitNode(*root_, p);
}

Rect Stage::screenRect(const Object& node) const {
    const Rect r = node.touchRect({0, 0, node.width(), node.height()});
    return {r.x * scale_, r.y * scale_, r.width * scale_, r.height * scale_};
}

engine::Vec2 Stage::screenCentre(const Object& node) const {
    const engine::Vec2 g = node.localToTouch({node.width() * 0.5f, node.height() * 0.5f});
    return {g.x * scale_, g.y * scale_};
}

std::shared_ptr<Object> Stage::findShown(std::string_view path) const {
    const Object* found = nullptr;
    for (const Object* child : root_->drawOrder())
        forShown(*child, [&](const Object& n) {
            if (n.path() == path) found = &n;
        });
    return found ? std::const_pointer_cast<Object>(found->shared_from_this()) : nullptr;
}

nlohmann::json Stage::dump() const {
    nlohmann::json nodes = nlohmann::json::array();
    for (const Object* child : root_->drawOrder())
        forShown(*child, [&](const Object& n) {
            // A window's content pane is the window itself in the dump.
            if (n.parent() && n.parent()->kind() == ObjectKind::Window) return;
            const Rect r = screenRect(n);
            nlohmann::json e{
                {"path", n.path()},
                {"kind", kindName(n.kind())},
                {"rect", {std::lround(r.x), std::lround(r.y), std::lround(r.width), std::lround(r.height)}},
                {"visible", true},
                {"enabled", enabledChain(&n)},
                {"grayed", n.grayed()},
                {"touchable", n.touchable()},
                {"sortingOrder", n.sortingOrder()}};
            const std::string text = n.text();
            if (!text.empty()) e[n.kind() == ObjectKind::Button ? "title" : "text"] = text;
            if (const auto* t = dynamic_cast<const TextField*>(&n); t && !t->textKey().empty())
                e["textKey"] = t->textKey();
            if (const auto* b = dynamic_cast<const Button*>(&n)) e["selected"] = b->selected();
            if (const auto* p = dynamic_cast<const ProgressBar*>(&n)) {
                e["value"] = p->value();
                e["max"] = p->max();
            }
            const Component* c = dynamic_cast<const Component*>(&n);
            if (const auto* w = dynamic_cast<const Window*>(&n)) c = w->contentPane().get();
            if (c && !c->controllers().empty()) {
                nlohmann::json pages = nlohmann::json::object();
                for (const auto& ctl : c->controllers()) pages[ctl->name()] = ctl->selectedIndex();
                e["controllers"] = pages;
            }
            nodes.push_back(std::move(e));
        });
    return {{"scale", scale_},
            {"root", {root_->width(), root_->height()}},
            {"language", strings().language()},
            {"textScale", textScale()},
            {"nodes", nodes}};
}

void Stage::cancelPress() {
    if (auto b = pressedButton_.lock()) static_cast<Button*>(b.get())->setPressed(false);
    pressedBox_ = {};
    pressed_.reset();
    pressedButton_.reset();
}

void Stage::inputStep() {
    engine::Input& in = world_.input();
    // An overlay that ran first owns the pointer this frame: the UI keeps out of its way.
    if (in.pointerOverUI()) {
        cancelPress();
        return;
    }
    updateScreen();
    const engine::Vec2 at = in.pointerPosition();
    // A pointer that rests where it was, with nothing pressed, claims what it claimed the frame
    // before: the tree is hit-tested again only when the pointer does something.
    const bool resting = !in.pointerDown() && !in.pointerHeld() && !in.pointerUp() && pressed_.expired() &&
                         pressedButton_.expired() && hover_.known && hover_.at == at &&
                         hover_.scale == scale_;
    if (resting) {
        if (hover_.claimed) in.setPointerOverUI(true);
        return;
    }
    Object* hit = hitTest(at);
    if (in.pointerDown()) {
        cancelPress();
        if (hit) {
            pressed_ = hit->weak_from_this();
            if (Button* b = buttonOf(hit)) {
                pressedButton_ = b->weak_from_this();
                pressedBox_ = screenRect(*b);
                if (enabledChain(b)) b->setPressed(true);
            }
        }
    }
    const bool owned = !pressed_.expired();
    auto button = std::static_pointer_cast<Button>(pressedButton_.lock());
    if (button && (button->isDisposed() || !button->onStage())) {
        cancelPress();
        button.reset();
    }
    // A button that moved or grew under a still finger (a panel popping in, a tween) keeps the
    // press: the release counts inside its box now or inside the box it had when pressed.
    const bool over = button && ((hit && buttonOf(hit) == button.get()) || screenRect(*button).contains(at) ||
                                 pressedBox_.contains(at));
    if (button) button->setPressed(in.pointerHeld() && over && enabledChain(button.get()));
    if (hit || owned) in.setPointerOverUI(true);
    hover_ = {true, at, scale_, hit != nullptr};
    if (in.pointerUp() && owned) {
        pressed_.reset();
        pressedButton_.reset();
        if (button) {
            button->setPressed(false);
            if (over && enabledChain(button.get()))
                world_.runGuarded("ui click", [&] { button->performClick(); });
        }
    }
}

void Stage::addPlaying(Transition& transition, const Component& owner) {
    for (const Playing& p : playing_)
        if (p.transition == &transition && !p.owner.expired()) return;
    playing_.push_back({owner.aliveToken(), &transition});
}

void Stage::collectComponents(Object& node) {
    Component* c = node.asComponent();
    if (!c) return;
    if (!kitOnly<Component, Group, Button, ProgressBar, Slider, Window>(*c))
        updateList_.components.push_back(c->weak_from_this());
    for (const auto& child : c->children()) collectComponents(*child);
}

void Stage::updateStep() {
    const float dt = world_.time().deltaTime;
    // Per-frame hooks of every component on the stage, in tree order. The list is walked again only
    // after some tree changed; a hook may change it meanwhile: what it removes is skipped, what it
    // adds waits for the next frame.
    if (!updateList_.known || updateList_.treeChanges != Component::treeChanges()) {
        updateList_.components.clear();
        for (const auto& child : root_->children()) collectComponents(*child);
        updateList_.treeChanges = Component::treeChanges();
        updateList_.known = true;
    }
    for (size_t i = 0, n = updateList_.components.size(); i < n; ++i) {
        std::shared_ptr<Object> c = updateList_.components[i].lock();
        if (!c) continue;
        // While no tree has changed since the list was made, everything on it is still on the stage.
        const bool unchanged = updateList_.treeChanges == Component::treeChanges();
        if (!unchanged && (c->isDisposed() || !c->onStage())) continue;
        world_.runGuarded("ui update", [&] { static_cast<Component&>(*c).OnUpdate(); });
    }
    // Transitions, then the kit's tweens and delayed calls, in game time. A transition that starts
    // another one during its step adds it at the end: that one waits for the next frame.
    for (size_t i = 0, n = playing_.size(); i < n; ++i) {
        const Playing p = playing_[i];
        if (p.owner.expired() || !p.transition->playing()) continue;
        world_.runGuarded("ui transition", [&] { p.transition->advance(dt); });
    }
    std::erase_if(playing_, [](const Playing& p) { return p.owner.expired() || !p.transition->playing(); });
    world_.runGuarded("ui tweens", [&] { tweens_.advance(dt); });
}

void Stage::drawStep() {
    updateScreen();
    engine::SceneObject* holder = canvasObject_.get();
    if (!holder) {
        holder = world_.createObject("UI");
        holder->setPersistent(true);
        auto* layer = holder->addComponent<engine::CanvasLayer>();
        layer->sortingOrder = kCanvasOrder;
        // Painted when the renderer (or a test) reads the layer: a headless run paints nothing.
        layer->setPainter([this, alive = std::weak_ptr<const void>(alive_)](engine::CanvasLayer& c) {
            if (alive.lock()) paint(c);
        });
        canvasObject_ = holder;
    }
    if (auto* canvas = holder->getComponent<engine::CanvasLayer>()) canvas->markStale();
}

void Stage::paint(engine::CanvasLayer& canvas) const {
    DrawContext dc{canvas, *this, engine::Affine2::scale(scale_, scale_), 1, false, false, {}};
    root_->draw(dc);
}

engine::CanvasLayer* Stage::canvas() const {
    engine::SceneObject* holder = canvasObject_.get();
    return holder ? holder->getComponent<engine::CanvasLayer>() : nullptr;
}

}  // namespace uikit
