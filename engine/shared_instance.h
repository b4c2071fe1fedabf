#pragma once
// The game's `X.Instance`: the one shared instance of a component type in the current world. It
// holds nothing itself; the weak reference lives among the world's services, so two worlds in one
// process never see each other's instance and nothing needs clearing between them.

#include "engine/ref.h"
#include "engine/world.h"

namespace engine {

template <class T>
class SharedInstance {
public:
    T* get() const {
        World* w = World::current();
        if (!w) return nullptr;
        Slot* slot = w->findService<Slot>();
        return slot ? slot->ref.get() : nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    // The instance of its own world.
    SharedInstance& operator=(T* instance) {
        if (instance)
            instance->world().template service<Slot>().ref = instance;
        else
            reset();
        return *this;
    }
    void reset() {
        if (World* w = World::current())
            if (Slot* slot = w->findService<Slot>()) slot->ref.reset();
    }
    // Forgets `instance` if it is the one of its world (a component going away).
    void resetIf(T* instance) {
        Slot* slot = instance->world().template findService<Slot>();
        if (slot && slot->ref.get() == instance) slot->ref.reset();
    }

private:
    struct Slot {
        Ref<T> ref;
    };
};

}  // namespace engine
