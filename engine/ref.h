#pragma once
// Weak references to scene objects and components. A destroyed one reads as null everywhere; until
// the end of the frame in which it was destroyed it still reads as alive, as the game expects.

#include <memory>

namespace engine {

// Told when a reference to `p` is made (scene objects keep a note of it).
inline void refTaken(const void* /*p*/) {}

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {  // NOLINT: a reference is made from any live object or component
        if (p) {
            w_ = std::static_pointer_cast<T>(p->shared_from_this());
            p_ = p;
            refTaken(p);
        }
    }

    // Read many times a frame: whether it still lives is one load, no lock of the weak pointer.
    T* get() const {
        if (!p_ || w_.expired() || p_->isDestroyed()) return nullptr;
        return p_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        w_.reset();
        p_ = nullptr;
    }
    std::weak_ptr<void> weak() const { return w_; }

private:
    std::weak_ptr<T> w_;
    T* p_ = nullptr;  // valid while w_ has not expired
};

class SceneObject;
using ObjectRef = Ref<SceneObject>;

}  // namespace engine
