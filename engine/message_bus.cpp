/*
 * Keeps a table from event names to listeners and calls those of an event in the order they were
 * added. Adding, removing and broadcasting first prune the event, so entries whose weak owner is
 * gone are swept out on the way and an emptied event drops from the table. The const queries
 * cannot prune, so they count live entries instead. Ids from one rising counter let a broadcast
 * find its listeners again after a callback has changed the table.
 */
#include "engine/message_bus.h"

#include <algorithm>

#include "engine/log.h"

namespace engine {

void MessageBus::add(const std::string& event, Entry entry) {
    prune(event);
    entry.id = nextId_++;
    table_[event].push_back(std::move(entry));
}

void MessageBus::addListener(const std::string& event, const void* owner, Listener listener) {
    add(event, Entry{0, owner, {}, false, std::move(listener)});
}

void MessageBus::addListener(const std::string& event, std::weak_ptr<const void> owner, Listener listener) {
    add(event, Entry{0, nullptr, std::move(owner), true, std::move(listener)});
}

template <class Match>
void MessageBus::remove(const std::string& event, Match&& match) {
    // Pruning can erase the event itself, so the lookup must come after it. If the last entries
    // had dead owners, this removal takes the error path.
    prune(event);
    auto it = table_.find(event);
    if (it == table_.end()) {
        log::error("message bus: removing a listener for '" + event + "', which no listener holds");
        return;
    }
    auto& list = it->second;
    // One call takes out one entry, the oldest match; an owner that added two listeners must
    // remove twice.
    auto at = std::find_if(list.begin(), list.end(), match);
    if (at != list.end()) list.erase(at);
    // An event with no listener left leaves the table, so a later broadcast is reported.
    if (list.empty()) table_.erase(it);
}

void MessageBus::removeListener(const std::string& event, const void* owner) {
    remove(event, [owner](const Entry& e) { return !e.weak && e.key == owner; });
}

void MessageBus::removeListener(const std::string& event, const std::weak_ptr<const void>& owner) {
    remove(event, [&owner](const Entry& e) {
        // Neither ordering before the other means both share one control block. This holds for
        // expired pointers too, where comparing lock() results would make all dead owners look
        // equal.
        return e.weak && !e.owner.owner_before(owner) && !owner.owner_before(e.owner);
    });
}

void MessageBus::prune(const std::string& event) {
    auto it = table_.find(event);
    if (it == table_.end()) return;
    std::erase_if(it->second, [](const Entry& e) { return !e.alive(); });
    if (it->second.empty()) table_.erase(it);
}

void MessageBus::broadcast(const std::string& event) {
    prune(event);
    auto it = table_.find(event);
    if (it == table_.end()) {
        log::error("message bus: broadcasting '" + event + "', which no listener holds");
        return;
    }
    // The listeners present now, by id: one removed meanwhile (or whose owner died) is skipped,
    // one added meanwhile waits for the next broadcast.
    std::vector<uint64_t> ids;
    for (const auto& e : it->second) ids.push_back(e.id);
    for (uint64_t id : ids) {
        // Looked up afresh for each id, because the previous call may have grown the vector or
        // erased the event. With ids 4, 5 and 6, if 4 removes 5, then 5 is not found and 6 still
        // runs.
        auto now = table_.find(event);
        if (now == table_.end()) return;
        auto& list = now->second;
        auto at = std::find_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; });
        if (at == list.end() || !at->alive()) continue;
        Listener call = at->listener;  // the listener may remove itself while it runs
        call();
    }
}

bool MessageBus::hasEvent(std::string_view event) const {
    return listenerCount(event) > 0;
}

size_t MessageBus::listenerCount(std::string_view event) const {
    auto it = table_.find(event);
    if (it == table_.end()) return 0;
    return size_t(
        std::count_if(it->second.begin(), it->second.end(), [](const Entry& e) { return e.alive(); }));
}

std::vector<std::string> MessageBus::events() const {
    std::vector<std::string> out;
    for (const auto& [name, list] : table_)
        if (std::any_of(list.begin(), list.end(), [](const Entry& e) { return e.alive(); }))
            out.push_back(name);
    return out;
}

}  // namespace engine
