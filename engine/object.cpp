/*
 * A node of the scene tree: its name, tag, activity, transform and components. Local position,
 * rotation and scale are the source; world values are caches, marked stale by markDirty down the
 * tree and worked out again through the parent when read. Activity is cached too, against a
 * version held by the world, and a change of it runs the enable or disable notices through the
 * subtree. The world also interns the strings and is told of moves, tag changes and new
 * components, so changes must go through these methods.
 */
#include "engine/object.h"

#include <algorithm>

#include "engine/world.h"

namespace engine {

SceneObject::SceneObject(World& world, uint64_t id, std::string_view name)
    : SceneObject(world, id, world.intern(name)) {}

// The name is kept as a pointer and not copied, so it must come from the world's intern table.
SceneObject::SceneObject(World& world, uint64_t id, const std::string* internedName)
    : world_(&world), id_(id), name_(internedName), tag_(world.untaggedTag()) {}

void SceneObject::setName(std::string_view name) {
    name_ = world_->intern(name);
}

void SceneObject::setTag(std::string_view tag) {
    if (*tag_ == tag) return;
    const std::string* old = tag_;
    tag_ = world_->intern(tag);
    world_->tagChanged(this, old);
}

bool SceneObject::activeInHierarchy() const {
    // Asked for every component every frame: cached until any activity or parent changes.
    const uint64_t version = world_->hierarchyVersion();
    if (activeVersion_ != version) {
        bool active = true;
        for (const SceneObject* o = this; o && active; o = o->parent_) active = o->active_;
        activeCached_ = active;
        activeVersion_ = version;
    }
    return activeCached_;
}

void SceneObject::setActive(bool active) {
    if (active == active_) return;
    // Read before active_ changes, since activityMayHaveChanged compares the old state with the
    // new one.
    bool wasActive = activeInHierarchy();
    active_ = active;
    activityMayHaveChanged(wasActive);
}

// Callers change active_ or parent_ first and pass the activity from before. Switching on a child
// under an inactive parent gives false both times, so no notice goes out and no cache is dropped.
void SceneObject::activityMayHaveChanged(bool wasActive) {
    // Only a change of this subtree's activity makes the cached activities stale.
    bool nowActive = active_ && (!parent_ || parent_->activeInHierarchy());
    if (wasActive != nowActive) {
        // The version must move before the notices, so that a hook asking activeInHierarchy() gets
        // the new answer.
        world_->hierarchyChanged();
        world_->membershipChanged(children_.empty() ? this : nullptr);
    }
    if (wasActive && !nowActive) notifyDisabledRecursive();
    if (!wasActive && nowActive) notifyEnabledRecursive();
}

void SceneObject::notifyDisabledRecursive() {
    // A hook may add components or children: walk by index over what stands now.
    for (size_t i = 0; i < components_.size(); ++i) world_->notifyDisabled(components_[i].get());
    // A copy, because a hook that adds or reparents a child would change children_ under the loop.
    std::vector<SceneObject*> kids = children_;
    for (auto* ch : kids)
        if (!ch->destroyed_) ch->notifyDisabledRecursive();
}

void SceneObject::notifyEnabledRecursive() {
    // A child switched off by itself stays disabled when its parent comes on, and so does all
    // below it.
    if (!active_ || destroyed_) return;
    for (size_t i = 0; i < components_.size(); ++i) world_->notifyEnabled(components_[i].get());
    std::vector<SceneObject*> kids = children_;
    for (auto* ch : kids) ch->notifyEnabledRecursive();
}

void SceneObject::transformChanged() {
    markDirty();
}

void SceneObject::markDirty() {
    // A subtree already dirty was dirtied whole, and reported, since anyone last read it.
    if (dirty_ == kAllDirty) return;
    // Set before descending. The version is what children's kept matrices are compared with, so it
    // must move whenever a pose that was read goes stale.
    dirty_ = kAllDirty;
    ++transformVersion_;
    if (reportMoves_) world_->noteMoved(this);
    // Nothing below was read since the last time: every part is still dirty, and is not visited
    // (a soldier turning every frame would touch each of his parts for nothing).
    if (subtreeDirty_) return;
    for (SceneObject* ch : children_) ch->markDirty();
    subtreeDirty_ = true;
}

// A refreshed child is no longer wholly dirty, so the parent's next markDirty has to descend
// again. Without this it would stop at subtreeDirty_ and leave the child with an old pose.
void SceneObject::readBelowParent() const {
    if (parent_) parent_->subtreeDirty_ = false;
}

void SceneObject::refreshPosition() const {
    // Takes the parent's whole matrix but not this object's own rotation or scale, so reading a
    // position does not build this object's matrix.
    worldPosition_ = parent_ ? parent_->localToWorld().transformPoint(localPosition_) : localPosition_;
    dirty_ &= uint8_t(~kPositionDirty);
    readBelowParent();
}

void SceneObject::refreshRotation() const {
    // The parent's rotation stands on the left: the local one is applied first, then the parent's.
    worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    dirty_ &= uint8_t(~kRotationDirty);
    readBelowParent();
}

void SceneObject::refreshMatrix() const {
    if (!matrices_) matrices_ = std::make_unique<Matrices>();
    Matrices& mx = *matrices_;
    // Fetched before the version is read, as bringing the parent up to date is what makes its
    // version describe this matrix.
    const Mat4* parentMatrix = parent_ ? &parent_->localToWorld() : nullptr;
    const uint64_t parentVersion = parent_ ? parent_->transformVersion_ : 0;
    // The first three columns depend on the parent's matrix and on local rotation and scale. All
    // of these must match what was stored, or the columns are stale.
    if (mx.basisKept && mx.parent == parent_ && mx.parentVersion == parentVersion &&
        sameBits(mx.rotation, localRotation_) && sameBits(mx.scale, localScale_)) {
        // Only the position moved: the last column is worked out as the full product works it
        // out (the local matrix's last column is the position over a 1), the rest stays.
        float* w = mx.toWorld.m.data();
        if (parentMatrix) {
            const float t[4] = {localPosition_.x, localPosition_.y, localPosition_.z, 1};
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                // Under an unrotated parent at x = 10 with scale 2, a local x of 3 gives 2 * 3 + 0
                // + 0 + 10 * 1 = 16.
                for (int k = 0; k < 4; ++k) s += parentMatrix->at(row, k) * t[k];
                w[12 + row] = s;
            }
        } else {
            w[12] = localPosition_.x;
            w[13] = localPosition_.y;
            w[14] = localPosition_.z;
        }
    } else {
        if (parentMatrix) {
            Mat4 local;
            Mat4::writeTrs(local, localPosition_, localRotation_, localScale_);
            mx.toWorld = *parentMatrix * local;
        } else {
            Mat4::writeTrs(mx.toWorld, localPosition_, localRotation_, localScale_);
        }
        mx.basisKept = true;
        mx.parent = parent_;
        mx.parentVersion = parentVersion;
        mx.rotation = localRotation_;
        mx.scale = localScale_;
    }
    dirty_ &= uint8_t(~kMatrixDirty);
    readBelowParent();
}

const Mat4& SceneObject::worldToLocal() const {
    if (dirty_ & kInverseDirty) {
        // localToWorld() has to run first: refreshMatrix allocates the matrices_ written on the
        // next line.
        Mat4 inverse = localToWorld().inverse();
        matrices_->toLocal = inverse;
        dirty_ &= uint8_t(~kInverseDirty);
        readBelowParent();
    }
    return matrices_->toLocal;
}

void SceneObject::setPosition(const Vec3& world) {
    // The inverse of the parent's matrix takes the point into local space: under a parent at x =
    // 10 with scale 2, world x 16 is stored as 3.
    setLocalPosition(parent_ ? parent_->worldToLocal().transformPoint(world) : world);
}

Vec3 SceneObject::lossyScale() const {
    Vec3 s = localScale_;
    // Multiplies local scales axis by axis up to the root and ignores the rotations between them,
    // so it is not exact under a rotated parent with uneven scale.
    for (const SceneObject* p = parent_; p; p = p->parent_) s = Vec3::scale(s, p->localScale_);
    return s;
}

void SceneObject::lookAt(const Vec3& worldPoint, const Vec3& up) {
    Vec3 dir = worldPoint - position();
    // A target within a millionth of a unit gives no usable direction, so the rotation stays as it
    // is.
    if (dir.lengthSquared() < 1e-12f) return;
    setRotation(Quat::lookRotation(dir, up));
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this) return;
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose and activity are read while the old parent is still linked; after the relink
    // they would describe the new place.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    bool wasActive = activeInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    // Forces a full product at the next refresh, even if a later parent were to match the
    // remembered address and version.
    if (matrices_) matrices_->basisKept = false;
    if (parent_) parent_->children_.push_back(this);
    transformChanged();
    activityMayHaveChanged(wasActive);
    if (keepWorldPose) {
        setPosition(worldPos);
        setRotation(worldRot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        // A world scale of 6 under a parent scale of 3 becomes a local 2. A zero parent scale
        // cannot be divided out, so the world value is stored instead.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        setLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
}

// Walks a path such as "a/b" one level per part, taking the first child of that name without
// backtracking to a namesake. An empty path gives null, and a trailing slash is ignored.
SceneObject* SceneObject::findChild(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto* ch : at->children_)
            if (*ch->name_ == part && !ch->destroyed_) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<SceneObject*>(at);
}

// Depth first, starting with this object, so a match deep under an early child wins over a later
// direct child.
SceneObject* SceneObject::findDeep(std::string_view name) {
    if (*name_ == name) return this;
    for (auto* ch : children_)
        if (auto* f = ch->findDeep(name)) return f;
    return nullptr;
}

Component* SceneObject::addComponent(std::shared_ptr<Component> component, std::string_view typeName) {
    Component* raw = component.get();
    attach(std::move(component), typeName);
    return raw;
}

void SceneObject::attach(std::shared_ptr<Component> c, std::string_view typeName) {
    // The owner and type name are set, and the component is in the list, before the world sees it;
    // awaken comes last so that its hook finds a complete component.
    c->object_ = this;
    c->typeName_ = world_->intern(typeName);
    Component* raw = c.get();
    components_.push_back(std::move(c));
    world_->registerComponent(raw);
    world_->awaken(raw);
}

void SceneObject::removeComponent(Component* component) {
    world_->destroy(component);
}

}  // namespace engine
