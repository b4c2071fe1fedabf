#pragma once
// A scene object: name, tag, active flag, transform (local position, rotation, scale; parent and
// ordered children) and components.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class World;

class SceneObject : public std::enable_shared_from_this<SceneObject> {
public:
    SceneObject(World& world, uint64_t id, std::string_view name);
    // With its name as the world interned it already.
    SceneObject(World& world, uint64_t id, const std::string* internedName);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    World& world() const { return *world_; }
    uint64_t id() const { return id_; }  // creation order
    const std::string& name() const { return *name_; }
    void setName(std::string_view name);
    const std::string& tag() const { return *tag_; }
    void setTag(std::string_view tag);
    bool compareTag(std::string_view tag) const { return *tag_ == tag; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    // Survives scene loads (for a root object, with all its children).
    bool persistent() const { return persistent_; }
    void setPersistent(bool on) { persistent_ = on; }
    // Drawn by a 2D layer (a UI placeholder hosts it), not by the 3D pass: set on the hosted root.
    bool drawnByUI() const { return drawnByUI_; }
    void setDrawnByUI(bool on) { drawnByUI_ = on; }
    bool isDestroyed() const { return destroyed_; }
    bool destroyPending() const { return destroyPending_; }

    // Transform. The world pose is cached: a change marks this object and its subtree dirty, and
    // the next read rebuilds it from the parent's cache, so a read never walks the whole chain.
    // Setting the very value the transform holds (bit for bit) changes nothing, so nothing is marked
    // moved: a soldier standing at his target keeps his cached pose and shapes.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) {
        if (sameBits(localPosition_, p)) return;
        localPosition_ = p;
        transformChanged();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) {
        if (sameBits(localRotation_, q)) return;
        localRotation_ = q;
        transformChanged();
    }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(Quat::euler(degrees)); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) {
        if (sameBits(localScale_, s)) return;
        localScale_ = s;
        transformChanged();
    }

    Vec3 position() const {
        if (dirty_ & kPositionDirty) refreshPosition();
        return worldPosition_;
    }
    void setPosition(const Vec3& world);
    Quat rotation() const {
        if (dirty_ & kRotationDirty) refreshRotation();
        return worldRotation_;
    }
    // Inline, as the quaternion products are: a soldier's turn is worked out in one piece.
    void setRotation(const Quat& world) {
        setLocalRotation(parent_ ? (parent_->rotation().inverse() * world).normalized() : world);
    }
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    Vec3 lossyScale() const;
    void lookAt(const Vec3& worldPoint, const Vec3& up = {0, 1, 0});
    Mat4 localMatrix() const { return Mat4::trs(localPosition_, localRotation_, localScale_); }
    const Mat4& localToWorld() const {
        if (dirty_ & kMatrixDirty) refreshMatrix();
        return matrices_->toWorld;
    }
    // Grows whenever this object's world pose may have changed (its own or an ancestor's).
    uint64_t transformVersion() const { return transformVersion_; }
    // While on, every change of this object's world pose (its own or an ancestor's) after a read
    // of its pose is reported to the world's move log, once until the next read.
    void setReportMoves(bool on) { reportMoves_ = on; }

    // Hierarchy. Re-parenting keeps the world pose unless asked otherwise; null is the scene root.
    SceneObject* parent() const { return parent_; }
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    const std::vector<SceneObject*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    SceneObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // A direct child by name; "a/b" walks down. Null when absent.
    SceneObject* findChild(std::string_view path) const;
    // The first object of this subtree (itself included) with the name, depth first.
    SceneObject* findDeep(std::string_view name);

    // Components. Adding runs the component's awake at once.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c), componentTypeName<T>());
        return raw;
    }
    Component* addComponent(std::shared_ptr<Component> component, std::string_view typeName);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (c->isDestroyed() || c->pendingRemoval_) continue;
            // A final type can only be itself: its exact type, kept since registration, decides
            // without a dynamic_cast (the soldiers look each other up all through a battle).
            if constexpr (std::is_final_v<T>) {
                if (c->exactType_ ? *c->exactType_ == typeid(T) : dynamic_cast<T*>(c.get()) != nullptr)
                    return static_cast<T*>(c.get());
            } else if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (!c->isDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* ch : children_) ch->getComponentsInChildren(out);
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    // Removes a component at the end of the frame (its onDisable runs first).
    void removeComponent(Component* component);

private:
    friend class World;
    friend void refTaken(SceneObject* o);
    template <class T>
    static bool sameBits(const T& a, const T& b) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
    void attach(std::shared_ptr<Component> c, std::string_view typeName);
    void notifyDisabledRecursive();
    void notifyEnabledRecursive();
    // After this object's own flag or its parent changed: caches and enable/disable hooks follow.
    void activityMayHaveChanged(bool wasActive);
    void transformChanged();
    void markDirty();
    // A pose of this object was read: its parent's subtree is no longer wholly dirty.
    void readBelowParent() const;
    void refreshPosition() const;
    void refreshRotation() const;
    void refreshMatrix() const;
    const Mat4& worldToLocal() const;

    enum : uint8_t {
        kPositionDirty = 1,
        kRotationDirty = 2,
        kMatrixDirty = 4,
        kInverseDirty = 8,
        kAllDirty = 15,
    };

    // Only objects whose matrices are read (parents, drawn objects) carry them: most of a soldier
    // is leaves whose world position alone is ever asked for.
    struct Matrices {
        Mat4 toWorld;
        Mat4 toLocal;
        // What toWorld's first three columns were made of: while the local rotation and scale keep
        // their bits and the parent's pose its version, a refresh has only the translation to redo
        // (a soldier is turned, then placed, and his matrix is asked for after each).
        bool basisKept = false;
        const SceneObject* parent = nullptr;
        uint64_t parentVersion = 0;
        Quat rotation;
        Vec3 scale;
    };

    // What every per-frame activity check reads comes first, on one cache line.
    World* world_;
    mutable uint64_t activeVersion_ = 0;  // the world's hierarchy version the cache was made at
    bool active_ = true;
    bool persistent_ = false;
    bool drawnByUI_ = false;
    bool destroyed_ = false;
    bool destroyPending_ = false;
    bool reportMoves_ = false;
    bool referenced_ = false;  // a Ref was taken to it
    mutable bool activeCached_ = false;
    mutable uint8_t dirty_ = kAllDirty;
    // Every object below this one is wholly dirty and was not read since: marking this one dirty
    // need not walk down. Cleared when a child's pose is read (a read below needs the child's).
    mutable bool subtreeDirty_ = false;
    uint64_t id_;
    const std::string* name_;  // interned by the world: thousands of objects share a few names
    const std::string* tag_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    uint64_t transformVersion_ = 0;
    mutable Vec3 worldPosition_{};
    mutable Quat worldRotation_{};
    mutable std::unique_ptr<Matrices> matrices_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

// Ref's note that someone holds on to this object (see World::dropDecoration).
inline void refTaken(SceneObject* o) {
    o->referenced_ = true;
}

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

}  // namespace engine
