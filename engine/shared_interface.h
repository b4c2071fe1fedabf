#pragma once
// An interface that a component implements, reached without naming the component's class: a lower
// layer declares what it needs (an interface of its own), a higher one implements it on a
// component and registers it. InterfaceRef is a weak reference to such an implementation (null once
// its component is destroyed, as a Ref reads); SharedInterface is the one registered in the current
// world, as SharedInstance is for a component type.

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/shared_instance.h"
#include "engine/world.h"

namespace engine {

template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}
    // `implementation` must be implemented by a component; anything else reads as null.
    InterfaceRef(I* implementation)  // NOLINT: made from any implementation, as a Ref is
        : owner_(dynamic_cast<Component*>(implementation)), p_(owner_.get() ? implementation : nullptr) {}

    I* get() const { return owner_.get() ? p_ : nullptr; }
    I* operator->() const { return get(); }
    I& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // The component implementing it, or null.
    Component* owner() const { return owner_.get(); }
    void reset() {
        owner_.reset();
        p_ = nullptr;
    }

private:
    Ref<Component> owner_;
    I* p_ = nullptr;  // valid while owner_ lives
};

template <class I>
class SharedInterface : public WorldSlot<I, InterfaceRef<I>> {
    using Base = WorldSlot<I, InterfaceRef<I>>;

public:
    // The implementation of its component's world (null forgets the current world's).
    SharedInterface& operator=(I* implementation) {
        InterfaceRef<I> ref(implementation);
        if (Component* owner = ref.owner())
            Base::in(owner->world()) = ref;
        else
            this->reset();
        return *this;
    }
};

}  // namespace engine
