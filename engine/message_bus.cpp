#include "engine/message_bus.h"

#include <algorithm>

#include "engine/log.h"

namespace engine {

void MessageBus::addListener(const std::string& event, const void* owner, Listener listener) {
    table_[event].push_back({owner, std::move(listener)});
}

void MessageBus::removeListener(const std::string& event, const void* owner) {
    auto it = table_.find(event);
    if (it == table_.end()) {
        log::error("message bus: removing a listener for '" + event + "', which no listener holds");
        return;
    }
    auto& list = it->second;
    auto at = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.owner == owner; });
    if (at != list.end()) list.erase(at);
    // An event with no listener left leaves the table, so a later broadcast is reported.
    if (list.empty()) table_.erase(it);
}

void MessageBus::broadcast(const std::string& event) {
    auto it = table_.find(event);
    if (it == table_.end()) {
        log::error("message bus: broadcasting '" + event + "', which no listener holds");
        return;
    }
    // A listener may add or remove listeners: call the ones present now.
    std::vector<Listener> calls;
    for (const auto& e : it->second) calls.push_back(e.listener);
    for (auto& c : calls) c();
}

size_t MessageBus::listenerCount(std::string_view event) const {
    auto it = table_.find(event);
    return it == table_.end() ? 0 : it->second.size();
}

std::vector<std::string> MessageBus::events() const {
    std::vector<std::string> out;
    for (const auto& [name, list] : table_) out.push_back(name);
    return out;
}

}  // namespace engine
