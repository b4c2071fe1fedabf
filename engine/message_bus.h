#pragma once
// Publish/subscribe by event name, with parameterless listeners. A listener is known by the owner
// that added it, so the owner can take it back. An owner given as a weak pointer (a component, a
// UI node's alive token) is weak: once it is gone its listeners never run again.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class MessageBus {
public:
    using Listener = std::function<void()>;

    // A listener whose owner outlives the bus (or removes it in time).
    void addListener(const std::string& event, const void* owner, Listener listener);
    // A listener that dies with its owner.
    void addListener(const std::string& event, std::weak_ptr<const void> owner, Listener listener);
    // Removing from a name the table does not hold writes an error line and does nothing else.
    void removeListener(const std::string& event, const void* owner);
    void removeListener(const std::string& event, const std::weak_ptr<const void>& owner);
    // Broadcasting a name no listener holds writes an error line and does nothing else. A listener
    // removed during a broadcast does not run in it; one added during it runs from the next one.
    void broadcast(const std::string& event);
    // The event table: does any live listener hold this name?
    bool hasEvent(std::string_view event) const;
    size_t listenerCount(std::string_view event) const;
    std::vector<std::string> events() const;

private:
    struct Entry {
        uint64_t id;
        const void* key;                  // the owner's address (plain owners)
        std::weak_ptr<const void> owner;  // weak owners
        bool weak;
        Listener listener;
        bool alive() const { return !weak || !owner.expired(); }
    };
    void add(const std::string& event, Entry entry);
    template <class Match>
    void remove(const std::string& event, Match&& match);
    // Drops the listeners whose owner is gone; an event left without any leaves the table.
    void prune(const std::string& event);

    std::map<std::string, std::vector<Entry>, std::less<>> table_;
    uint64_t nextId_ = 1;
};

}  // namespace engine
