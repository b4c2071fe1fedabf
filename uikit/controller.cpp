/*
 * Stores which named page is selected and spreads each change. Both setters meet in
 * setSelectedIndex, which records the new page, has the owning component apply its gears, and then
 * calls the listeners. Listeners therefore see nodes already moved to the new page.
 */
#include "uikit/controller.h"

#include <algorithm>

#include "engine/log.h"
#include "uikit/component.h"
#include "uikit/object.h"

namespace uikit {

Controller::Controller(std::string name, std::vector<std::string> pageNames, int selected)
    : name_(std::move(name)), pages_(std::move(pageNames)) {
    // Of three pages, a start of 7 becomes 2 and -4 becomes 0; without pages the index is -1.
    selected_ = pages_.empty() ? -1 : std::clamp(selected, 0, int(pages_.size()) - 1);
}

int Controller::pageIndex(std::string_view pageName) const {
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i] == pageName) return int(i);
    return -1;
}

const std::string& Controller::selectedPage() const {
    static const std::string none;
    return selected_ >= 0 && selected_ < int(pages_.size()) ? pages_[size_t(selected_)] : none;
}

void Controller::setSelectedIndex(int index) {
    if (index < 0 || index >= int(pages_.size())) {
        engine::log::error("ui: controller '" + name_ + "' has no page " + std::to_string(index));
        return;
    }
    // Also ends the recursion when a listener sets the page that is already selected.
    if (index == selected_) return;
    previous_ = selected_;
    selected_ = index;
    // A listener may dispose the component that holds this controller: keep it until the end.
    const std::shared_ptr<Object> keep = owner_ ? owner_->weak_from_this().lock() : nullptr;
    if (owner_) owner_->applyControllers();
    // A copy: a listener may add another one or dispose the component.
    std::vector<Listener> calls = listeners_;
    // Ownership is checked right before each call, since an earlier listener may have ended a
    // later one's owner.
    for (const Listener& l : calls)
        if (!l.owned || !l.owner.expired()) l.call();
    std::erase_if(listeners_, [](const Listener& l) { return l.owned && l.owner.expired(); });
}

void Controller::setSelectedPage(std::string_view pageName) {
    const int index = pageIndex(pageName);
    if (index < 0) {
        engine::log::error("ui: controller '" + name_ + "' has no page '" + std::string(pageName) + "'");
        return;
    }
    setSelectedIndex(index);
}

void Controller::onChanged(std::function<void()> listener, std::weak_ptr<const void> owner) {
    // An empty weak pointer also reads as expired, so this flag marks listeners that have no owner
    // and must not be pruned.
    const bool owned = !owner.expired();
    listeners_.push_back({std::move(listener), std::move(owner), owned});
}

}  // namespace uikit
