#pragma once
// Publish/subscribe by event name, with parameterless listeners. A listener is known by the owner
// that added it, so the owner can take it back.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class MessageBus {
public:
    using Listener = std::function<void()>;

    void addListener(const std::string& event, const void* owner, Listener listener);
    // Removing from a name the table does not hold writes an error line and does nothing else.
    void removeListener(const std::string& event, const void* owner);
    // Broadcasting a name no listener holds writes an error line and does nothing else.
    void broadcast(const std::string& event);
    // The event table: does any listener hold this name?
    bool hasEvent(std::string_view event) const { return table_.find(event) != table_.end(); }
    size_t listenerCount(std::string_view event) const;
    std::vector<std::string> events() const;

private:
    struct Entry {
        const void* owner;
        Listener listener;
    };
    std::map<std::string, std::vector<Entry>, std::less<>> table_;
};

}  // namespace engine
