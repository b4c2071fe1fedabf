/*
 * Keeps a node's place, size and links to other nodes, and answers where it lies in the tree and
 * on screen. Resizing is the one change that spreads: it runs the node's own hook, then tells the
 * followers, whose own resizing may carry it further. Coordinates come from one pose formula,
 * multiplied up the parents, with a second variant for touches that uses settled scales. Disposal
 * expires the alive token first, then unlinks the node, so holders of the token can tell it is
 * gone.
 */
#include "uikit/object.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"
#include "uikit/component.h"
#include "uikit/draw_context.h"
#include "uikit/stage.h"
#include "uikit/window.h"

namespace uikit {

const char* kindName(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::Graph:
            return "graph";
        case ObjectKind::Image:
            return "image";
        case ObjectKind::Text:
            return "text";
        case ObjectKind::Group:
            return "group";
        case ObjectKind::Component:
            return "component";
        case ObjectKind::Button:
            return "button";
        case ObjectKind::ProgressBar:
            return "progress";
        case ObjectKind::Slider:
            return "slider";
        case ObjectKind::Window:
            return "window";
    }
    return "?";
}

// The token's value means nothing; others watch only whether it still exists.
Object::Object(ObjectKind kind) : kind_(kind), alive_(std::make_shared<char>(0)) {}

Object::~Object() = default;

void Object::setPosition(float x, float y) {
    x_ = x;
    y_ = y;
}

void Object::setSize(float width, float height) {
    width = std::max(0.0f, width);
    height = std::max(0.0f, height);
    const float dw = width - width_, dh = height - height_;
    // An unchanged size stops here, which also ends a chain of followers once nothing grows any
    // more.
    if (dw == 0 && dh == 0) return;
    width_ = width;
    height_ = height;
    // Runs before the followers are told, so the node has reacted to its new size by the time they
    // do.
    sizeChanged();
    // Nodes that follow this one move or grow with it.
    std::vector<Dependent> deps = dependents_;
    // Walks a copy because a follower's own resizing can lead back here and change the list. The
    // lock also keeps each follower alive during its call.
    for (const Dependent& d : deps)
        if (auto o = d.object.lock()) o->targetResized(*this, dw, dh);
    std::erase_if(dependents_, [](const Dependent& d) { return d.object.expired(); });
}

void Object::setPivot(float px, float py) {
    pivot_ = {px, py};
}

void Object::setScale(float sx, float sy) {
    scale_ = {sx, sy};
}

void Object::setRotation(float degrees) {
    rotation_ = degrees;
}

void Object::setAlpha(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

void Object::makeFullScreen() {
    // A node of no stage has no screen to fill yet.
    Stage* s = home();
    if (!s) return;
    setPosition(0, 0);
    setSize(s->root().width(), s->root().height());
}

void Object::setVisible(bool on) {
    visible_ = on;
}

void Object::setEnabled(bool on) {
    enabled_ = on;
}

void Object::setSortingOrder(int order) {
    // An equal order returns early, so the parent is not told of a change that did not happen.
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    if (parent_) parent_->childOrderChanged();
}

void Object::addGear(Gear gear) {
    gears_.push_back(std::move(gear));
}

// The link has two halves: this node stores what it follows and how, the target stores whom to
// tell. A node with both Width and Right is listed once at the target, and one targetResized call
// then applies both. The node must already be held by a shared_ptr, or the target gets an empty
// reference and cannot reach it.
void Object::addRelation(Object& target, RelationType type) {
    relations_.push_back({target.aliveToken(), &target, type});
    for (const Dependent& d : target.dependents_)
        if (d.object.lock().get() == this) return;
    target.dependents_.push_back({weak_from_this()});
}

void Object::removeRelations(Object& target) {
    std::erase_if(relations_, [&](const Relation& r) { return r.targetObject == &target; });
    std::erase_if(target.dependents_, [&](const Dependent& d) { return d.object.lock().get() == this; });
}

// Works from the change in size, not the new size. If the target grows from 100 to 140 wide, dw is
// 40: Width adds 40 to this node's width, Right moves it by 40 and CenterX by 20. The size cases
// go through setSize, so this node's own followers hear of it too.
void Object::targetResized(const Object& target, float dw, float dh) {
    for (const Relation& r : relations_) {
        // The token is checked besides the address, because a new object could sit at the address
        // of one that is gone.
        if (r.targetObject != &target || r.target.expired()) continue;
        switch (r.type) {
            case RelationType::Size:
                setSize(width_ + dw, height_ + dh);
                break;
            case RelationType::Width:
                setSize(width_ + dw, height_);
                break;
            case RelationType::Height:
                setSize(width_, height_ + dh);
                break;
            // Growth happens at the right and bottom, so these two edges stay put and there is
            // nothing to adjust.
            case RelationType::Left:
            case RelationType::Top:
                break;
            case RelationType::Right:
                x_ += dw;
                break;
            case RelationType::CenterX:
                x_ += dw * 0.5f;
                break;
            case RelationType::Bottom:
                y_ += dh;
                break;
            case RelationType::Middle:
                y_ += dh * 0.5f;
                break;
        }
    }
}

void Object::removeFromParent() {
    if (parent_) parent_->removeChild(*this);
}

// Looks only at the topmost parent and ignores visibility; shown() is the one that checks it.
bool Object::onStage() const {
    const Object* o = this;
    while (o->parent_) o = o->parent_;
    const Component* c = o->asComponent();
    return c && c->isRoot();
}

// Being hidden by either flag, the node's own or its gear's, on this node or any parent is enough
// to return false.
bool Object::shown() const {
    for (const Object* o = this; o; o = o->parent_) {
        if (!o->visible_ || !o->gearVisible_) return false;
        if (!o->parent_) {
            const Component* c = o->asComponent();
            return c && c->isRoot();
        }
    }
    return false;
}

Stage* Object::stage() const {
    return onStage() ? home() : nullptr;
}

Stage* Object::home() const {
    // The topmost one wins: a built node added under another stage's tree is that stage's.
    Stage* found = nullptr;
    for (const Object* o = this; o; o = o->parent_)
        if (o->home_) found = o->home_;
    return found;
}

namespace {

// The name a node takes in a path: its own, else (a window, a component made from a package) the
// name of its package item.
std::string pathName(const Object& o) {
    if (o.kind() == ObjectKind::Window && o.name().empty()) {
        const auto& w = static_cast<const Window&>(o);
        if (auto pane = w.contentPane()) {
            std::string pkg, item;
            if (parseUrl(pane->resourceUrl(), pkg, item)) return pkg;
        }
    }
    if (!o.name().empty()) return o.name();
    std::string pkg, item;
    // Directly under the root the package is included, as in "Shop/Main"; deeper down the item
    // name "Main" is enough. A node with neither name nor url falls through to its add order, such
    // as "#3".
    if (parseUrl(o.resourceUrl(), pkg, item))
        return o.parent() && o.parent()->isRoot() ? pkg + "/" + item : item;
    return "#" + std::to_string(o.addedOrder());
}

}  // namespace

std::string Object::path() const {
    std::vector<const Object*> chain;
    // Collected from the node upwards, without the root, and so read backwards below to put the
    // topmost parent first.
    for (const Object* o = this; o && !(o->asComponent() && o->asComponent()->isRoot()); o = o->parent_)
        chain.push_back(o);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Object* o = *it;
        // A window's content pane is the window itself in a path.
        if (o->parent_ && o->parent_->kind() == ObjectKind::Window &&
            static_cast<const Window*>(o->parent_)->contentPane().get() == o)
            continue;
        if (!out.empty()) out += '/';
        out += pathName(*o);
    }
    return out;
}

namespace {

// translate(x + px, y + py) * rotate * scale * translate(-px, -py)
void poseMatrix(const Object& o, engine::Vec2 scale, float m[6]) {
    const float px = o.pivot().x * o.width(), py = o.pivot().y * o.height();
    const float r = o.rotation() * 3.14159265358979f / 180.0f, cs = std::cos(r), sn = std::sin(r);
    const float a = cs * scale.x, b = sn * scale.x, c = -sn * scale.y, d = cs * scale.y;
    m[0] = a;
    m[1] = b;
    m[2] = c;
    m[3] = d;
    // Chosen so that the pivot point stays put under scale and rotation. At x 10, width 100, pivot
    // 0.5 and scale 2 this gives 10 + 50 - 100 = -40: the node spans -40 to 160, and its centre is
    // still at 60.
    m[4] = o.x() + px - (a * px + c * py);
    m[5] = o.y() + py - (b * px + d * py);
}

}  // namespace

void Object::localMatrix(float m[6]) const {
    poseMatrix(*this, scale_, m);
}

void Object::touchMatrix(float m[6]) const {
    poseMatrix(*this, settledScale_.value_or(scale_), m);
}

namespace {

engine::Affine2 toAffine(const Object& o, bool touch = false) {
    float m[6];
    if (touch)
        o.touchMatrix(m);
    else
        o.localMatrix(m);
    return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

// From this node's space to the root's (as drawn, or as touches see it).
engine::Affine2 globalMatrix(const Object& o, bool touch = false) {
    engine::Affine2 m = toAffine(o, touch);
    // Each parent goes on the left, so a point passes through the node's own transform first and
    // the root's last.
    for (const Object* p = o.parent(); p; p = p->parent()) m = toAffine(*p, touch) * m;
    return m;
}

Rect boundsOf(const engine::Affine2& m, const Rect& local) {
    // All four corners are needed, since rotation can make any of them the outermost.
    const engine::Vec2 corners[4] = {m.apply({local.x, local.y}), m.apply({local.x + local.width, local.y}),
                                     m.apply({local.x, local.y + local.height}),
                                     m.apply({local.x + local.width, local.y + local.height})};
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const auto& c : corners) {
        x0 = std::min(x0, c.x);
        y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

engine::Vec2 Object::localToGlobal(engine::Vec2 local) const {
    return globalMatrix(*this).apply(local);
}

engine::Vec2 Object::globalToLocal(engine::Vec2 global) const {
    return globalMatrix(*this).inverse().apply(global);
}

Rect Object::transformRect(const Rect& local, const Object* target) const {
    engine::Affine2 m = globalMatrix(*this);
    // Goes through the root's space, so the two nodes need not be parent and child, only share a
    // root.
    if (target) m = globalMatrix(*target).inverse() * m;
    return boundsOf(m, local);
}

engine::Vec2 Object::localToTouch(engine::Vec2 local) const {
    return globalMatrix(*this, true).apply(local);
}

Rect Object::touchRect(const Rect& local) const {
    return boundsOf(globalMatrix(*this, true), local);
}

void Object::dispose() {
    // The flag is set before the node leaves its parent, so a repeated or nested call ends here.
    if (disposed_) return;
    // The parent may hold the last reference: stay alive until this call returns.
    const std::shared_ptr<Object> keep = weak_from_this().lock();
    disposed_ = true;
    // From here on, relations that point at this node count as expired and are skipped.
    alive_.reset();
    removeFromParent();
    relations_.clear();
    dependents_.clear();
}

void Object::draw(DrawContext&) const {}

bool Object::hitTestLocal(engine::Vec2 local) const {
    // Left and top edges belong to the node, right and bottom do not, so nodes side by side do not
    // both claim the shared edge. A node of zero size is not hit at all.
    return local.x >= 0 && local.y >= 0 && local.x < width_ && local.y < height_;
}

}  // namespace uikit
