#pragma once
// The per-world subsystems (physics scene, configuration tables, UI stage, audio device, ad SDK):
// one instance of each type per world, made on first use or installed by the program, and destroyed
// with the world in the reverse order of their making. This is the one way to reach shared state.

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class World;

class Services {
public:
    Services() = default;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    ~Services() { clear(); }

    template <class T>
    T* find() const {
        size_t id = idOf<T>();
        return id < slots_.size() ? static_cast<T*>(slots_[id].get()) : nullptr;
    }

    // Puts `instance` in T's slot; an earlier instance of T is destroyed first.
    template <class T>
    T& install(std::unique_ptr<T> instance) {
        size_t id = idOf<T>();
        if (id >= slots_.size()) slots_.resize(id + 1);
        release(id);
        T& ref = *instance;
        slots_[id] = std::shared_ptr<void>(instance.release(), [](void* p) { delete static_cast<T*>(p); });
        order_.push_back(id);
        return ref;
    }

    // Destroys every service, newest first (a service may use older ones while it goes).
    void clear() {
        while (!order_.empty()) {
            size_t id = order_.back();
            order_.pop_back();
            std::shared_ptr<void> gone = std::move(slots_[id]);
            gone.reset();
        }
        slots_.clear();
    }

private:
    static size_t nextId() {
        static size_t next = 0;
        return next++;
    }
    template <class T>
    static size_t idOf() {
        static const size_t id = nextId();
        return id;
    }
    void release(size_t id) {
        if (!slots_[id]) return;
        std::erase(order_, id);
        std::shared_ptr<void> gone = std::move(slots_[id]);
    }

    std::vector<std::shared_ptr<void>> slots_;  // by type id
    std::vector<size_t> order_;                 // type ids in the order they were made
};

}  // namespace engine
