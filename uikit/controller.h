#pragma once
// A state controller of a component: named pages, one selected. Gears of the component's nodes
// follow it; radio buttons select its pages. The change listener fires on every change of the
// selected page, whether the player or the code made it (setting the page already selected is no
// change).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace uikit {

class Component;

class Controller {
public:
    Controller(std::string name, std::vector<std::string> pageNames, int selected = 0);

    const std::string& name() const { return name_; }
    int pageCount() const { return int(pages_.size()); }
    const std::vector<std::string>& pageNames() const { return pages_; }
    // The index of a page by its name, or -1.
    int pageIndex(std::string_view pageName) const;

    int selectedIndex() const { return selected_; }
    const std::string& selectedPage() const;
    // Out-of-range indices and unknown names are ignored (one log line).
    void setSelectedIndex(int index);
    void setSelectedPage(std::string_view pageName);
    int previousIndex() const { return previous_; }

    // Adds a listener of selection changes; `owner` (a node's alive token) ends it when it goes.
    void onChanged(std::function<void()> listener, std::weak_ptr<const void> owner = {});
    void clearListeners() { listeners_.clear(); }

    Component* owner() const { return owner_; }
    void setOwner(Component* owner) { owner_ = owner; }

private:
    struct Listener {
        std::function<void()> call;
        std::weak_ptr<const void> owner;
        bool owned;
    };
    std::string name_;
    std::vector<std::string> pages_;
    int selected_ = 0, previous_ = -1;
    Component* owner_ = nullptr;  // the component that holds this controller
    std::vector<Listener> listeners_;
};

}  // namespace uikit
