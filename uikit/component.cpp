/*
 * Holds the node tree together: it owns children, controllers and transitions, and gives each a
 * plain pointer back to itself. Adding or removing a child updates that pointer, marks the cached
 * draw order stale and raises a global change count. When a controller changes page,
 * applyControllers walks down the subtree and applies the gears bound to that component's
 * controllers. Drawing follows the cached order and can narrow the clip on the way down.
 */
#include "uikit/component.h"

#include <algorithm>
#include <atomic>

#include "uikit/button.h"
#include "uikit/controller.h"
#include "uikit/draw_context.h"
#include "uikit/transition.h"
#include "uikit/window.h"

namespace uikit {

namespace {
// One count for all components. Relaxed order is enough because it is only compared for change and
// does not publish other data.
std::atomic<uint64_t> g_treeChanges{0};
}  // namespace

uint64_t Component::treeChanges() {
    return g_treeChanges.load(std::memory_order_relaxed);
}

Component::Component() : Object(ObjectKind::Component) {}
Component::Component(ObjectKind kind) : Object(kind) {}

Component::~Component() {
    // Children may outlive this component through other shared pointers, so their parent pointer
    // must not be left dangling.
    for (auto& c : children_) c->setParentInternal(nullptr);
}

void Component::addChild(std::shared_ptr<Object> child) {
    addChildAt(std::move(child), children_.size());
}

void Component::addChildAt(std::shared_ptr<Object> child, size_t index) {
    if (!child || child.get() == this || child->isDisposed()) return;
    // A child already here keeps its place, even when another index is asked for.
    if (child->parent() == this) return;
    child->removeFromParent();
    child->setParentInternal(this);
    // Draw order breaks ties by this number, not by the index: a child inserted at 0 is still
    // drawn after its older siblings of equal sorting order.
    child->setAddedOrder(nextAdded_++);
    // Taken before the move below empties `child`; the window hook needs it once the child is in
    // the tree.
    Object* added = child.get();
    // An index past the end appends: 9 with three children becomes 3.
    children_.insert(children_.begin() + long(std::min(index, children_.size())), std::move(child));
    orderDirty_ = true;
    g_treeChanges.fetch_add(1, std::memory_order_relaxed);
    if (isRoot_ && added->kind() == ObjectKind::Window) static_cast<Window*>(added)->addedToRoot();
}

bool Component::removeChild(const Object& child) {
    auto it =
        std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
    if (it == children_.end()) return false;
    std::shared_ptr<Object> keep = *it;  // alive through its hook
    children_.erase(it);
    keep->setParentInternal(nullptr);
    orderDirty_ = true;
    g_treeChanges.fetch_add(1, std::memory_order_relaxed);
    if (isRoot_ && keep->kind() == ObjectKind::Window) static_cast<Window*>(keep.get())->removedFromRoot();
    return true;
}

void Component::removeChildren() {
    while (!children_.empty()) removeChild(*children_.back());
}

std::shared_ptr<Object> Component::child(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

// For "btn_power/btn_up" the slash is at 9, so ten characters are dropped and "btn_up" is looked
// up in the component found. An empty path gives null, and so does a path that goes on below a
// node that is not a component.
std::shared_ptr<Object> Component::childByPath(std::string_view path) const {
    const Component* at = this;
    std::shared_ptr<Object> found;
    while (!path.empty()) {
        if (!at) return nullptr;
        const size_t slash = path.find('/');
        found = at->child(path.substr(0, slash));
        if (!found) return nullptr;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
        at = found->asComponent();
    }
    return found;
}

const std::vector<Object*>& Component::drawOrder() const {
    // Rebuilt only after a change. The list holds plain pointers, so whatever alters children or
    // their sorting orders must set the flag before the next use. Sorting orders 0, 1, 0 in order
    // of adding give first, third, second.
    if (orderDirty_) {
        order_.clear();
        for (const auto& c : children_) order_.push_back(c.get());
        std::stable_sort(order_.begin(), order_.end(), [](const Object* a, const Object* b) {
            if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
            return a->addedOrder() < b->addedOrder();
        });
        orderDirty_ = false;
    }
    return order_;
}

Controller* Component::controller(std::string_view name) const {
    for (const auto& c : controllers_)
        if (c->name() == name) return c.get();
    return nullptr;
}

Controller* Component::findController(std::string_view name) const {
    for (const Component* c = this; c; c = c->parent())
        if (Controller* found = c->controller(name)) return found;
    return nullptr;
}

Transition* Component::transition(std::string_view name) const {
    for (const auto& t : transitions_)
        if (t->name() == name) return t.get();
    return nullptr;
}

Controller& Component::addController(std::unique_ptr<Controller> controller) {
    // The owner must be set for a page change to reach applyControllers.
    controller->setOwner(this);
    controllers_.push_back(std::move(controller));
    return *controllers_.back();
}

Transition& Component::addTransition(std::unique_ptr<Transition> transition) {
    transition->setOwner(this);
    transitions_.push_back(std::move(transition));
    return *transitions_.back();
}

namespace {

// Visits the whole subtree under `holder`, but applies a gear only if the controller found from
// the node's parent upwards belongs to `holder`. If a nested component has its own "tab", the
// nodes inside it follow that one and ignore a "tab" further out.
void applyGears(Object& node, const Component& holder) {
    for (const Gear& g : node.gears()) {
        Controller* c = node.parent() ? node.parent()->findController(g.controller) : nullptr;
        if (!c || c->owner() != &holder) continue;
        applyGear(node, g, c->selectedIndex());
    }
    // A radio button shows selected while its page is.
    if (auto* b = dynamic_cast<Button*>(&node); b && b->mode() == ButtonMode::Radio) b->refreshLook();
    if (Component* comp = node.asComponent())
        for (const auto& child : comp->children()) applyGears(*child, holder);
}

}  // namespace

void Component::applyControllers() {
    for (const auto& child : children_) applyGears(*child, *this);
}

void Component::dispose() {
    if (isDisposed()) return;
    const std::shared_ptr<Object> keep = weak_from_this().lock();
    // Children first, so windows inside leave the stage before their parent does.
    std::vector<std::shared_ptr<Object>> kids = children_;
    // Goes over a copy, so the loop stays valid even if a child leaves children_ while being
    // disposed.
    for (auto& c : kids) c->dispose();
    for (auto& t : transitions_) t->stop();
    for (auto& c : controllers_) c->clearListeners();
    Object::dispose();
}

void Component::setEnabled(bool on) {
    Object::setEnabled(on);
}

void Component::sizeChanged() {}

void Component::draw(DrawContext& dc) const {
    if (clipChildren) {
        DrawContext inner = dc;
        const engine::Vec2 corners[4] = {dc.m.apply({0, 0}), dc.m.apply({width(), 0}),
                                         dc.m.apply({0, height()}), dc.m.apply({width(), height()})};
        // The clip is an upright screen rectangle, so a rotated component clips to the bounding
        // box of its four corners, which is larger than its own shape.
        float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
        for (const auto& c : corners) {
            x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
        }
        if (dc.clipped) {
            // Intersects with the inherited clip, so a child cannot draw outside an outer one:
            // 10..110 within 50..200 leaves 50..110.
            x0 = std::max(x0, dc.clip.x), y0 = std::max(y0, dc.clip.y);
            x1 = std::min(x1, dc.clip.x + dc.clip.width), y1 = std::min(y1, dc.clip.y + dc.clip.height);
        }
        inner.clipped = true;
        // Without overlap the ends cross, as with 10..40 against 50..200, which gives 50 and 40;
        // the width then becomes 0 instead of -10.
        inner.clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        dc.canvas.clip(inner.clip.x, inner.clip.y, inner.clip.width, inner.clip.height);
        for (Object* c : drawOrder()) drawChild(*c, inner);
        // The canvas keeps the clip last set, so the outer one has to be put back for the siblings
        // drawn next.
        if (dc.clipped)
            dc.canvas.clip(dc.clip.x, dc.clip.y, dc.clip.width, dc.clip.height);
        else
            dc.canvas.clipOff();
        return;
    }
    for (Object* c : drawOrder()) drawChild(*c, dc);
}

bool Component::hitTestLocal(engine::Vec2) const {
    return false;  // a component takes touches through its children
}

}  // namespace uikit
