#pragma once
// The game's `X.Instance`: the one shared instance of a component type in the current world. It
// holds nothing itself; the weak reference lives among the world's services, so two worlds in one
// process never see each other's instance and nothing needs clearing between them.

#include "engine/ref.h"
#include "engine/world.h"

namespace engine {

// One weak reference to a T per world, kept among that world's services: what SharedInstance and
// SharedInterface read and forget. R is the reference, one that reads as null once its component
// is gone.
template <class T, class R>
class WorldSlot {
public:
    // The current world's, or null.
    T* get() const {
        Slot* slot = find(World::current());
        return slot ? slot->ref.get() : nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Forgets the current world's.
    void reset() {
        if (Slot* slot = find(World::current())) slot->ref.reset();
    }
    // The reference world `w` keeps, null until one was first set there; once made it stays in place
    // for as long as the world lives, so a caller may keep its address.
    static const R* slotIn(World& w) {
        Slot* slot = find(&w);
        return slot ? &slot->ref : nullptr;
    }

protected:
    struct Slot {
        R ref;
    };
    static Slot* find(World* w) { return w ? w->findService<Slot>() : nullptr; }
    static R& in(World& w) { return w.service<Slot>().ref; }
};

template <class T>
class SharedInstance : public WorldSlot<T, Ref<T>> {
    using Base = WorldSlot<T, Ref<T>>;

public:
    // The instance of its own world.
    SharedInstance& operator=(T* instance) {
        if (instance)
            Base::in(instance->world()) = instance;
        else
            this->reset();
        return *this;
    }
    // Forgets `instance` if it is the one of its world (a component going away).
    void resetIf(T* instance) {
        auto* slot = Base::find(&instance->world());
        if (slot && slot->ref.get() == instance) slot->ref.reset();
    }
};

}  // namespace engine
