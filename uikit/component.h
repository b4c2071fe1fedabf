#pragma once
// A node with children, state controllers and transitions: every package component, and the base
// of buttons, progress bars, sliders and windows. Extension classes derive from it (or from one of
// those) and are made by the kit when their registered component is instantiated.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "uikit/object.h"

namespace uikit {

class Controller;
class Transition;

class Component : public Object {
public:
    Component();
    explicit Component(ObjectKind kind);
    ~Component() override;

    // Children, in the order they were added; drawn by sorting order, then by that order.
    const std::vector<std::shared_ptr<Object>>& children() const { return children_; }
    size_t numChildren() const { return children_.size(); }
    void addChild(std::shared_ptr<Object> child);
    void addChildAt(std::shared_ptr<Object> child, size_t index);
    // Takes the child out (it lives on while someone holds it); false when it is not a child.
    bool removeChild(const Object& child);
    void removeChildren();
    // The direct child by name (the first of that name), or null.
    std::shared_ptr<Object> child(std::string_view name) const;
    // A descendant by a path of names separated by '/' ("btn_power/btn_up"), or null.
    std::shared_ptr<Object> childByPath(std::string_view path) const;
    template <class T>
    std::shared_ptr<T> child(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(child(name));
    }
    template <class T>
    std::shared_ptr<T> childByPath(std::string_view path) const {
        return std::dynamic_pointer_cast<T>(childByPath(path));
    }
    // Children in drawing order (sorting order, then order of adding); valid until the children or
    // their sorting orders change.
    const std::vector<Object*>& drawOrder() const;
    // A count that grows whenever any component gains or loses a child, so a walk of a tree can be
    // kept until it changes.
    static uint64_t treeChanges();

    // State controllers and transitions of this component, by name (null when there is none).
    Controller* controller(std::string_view name) const;
    Transition* transition(std::string_view name) const;
    const std::vector<std::unique_ptr<Controller>>& controllers() const { return controllers_; }
    const std::vector<std::unique_ptr<Transition>>& transitions() const { return transitions_; }
    Controller& addController(std::unique_ptr<Controller> controller);
    Transition& addTransition(std::unique_ptr<Transition> transition);

    // Hooks of the kit's component. `onConstructed` runs once, after the package has built the
    // children (extension classes find their children there). `OnUpdate` runs once per frame while
    // the component is on the stage and shown.
    virtual void onConstructed() {}
    virtual void OnUpdate() {}

    void dispose() override;
    void setEnabled(bool on) override;
    Component* asComponent() override { return this; }
    const Component* asComponent() const override { return this; }

    // Kit internals.
    void draw(DrawContext& dc) const override;
    bool hitTestLocal(engine::Vec2 local) const override;
    void childOrderChanged() { orderDirty_ = true; }
    // The stage's root: windows added to it or taken from it run their hooks.
    bool isRoot() const { return isRoot_; }
    void setIsRoot(bool on) { isRoot_ = on; }
    // Clips its children to its rectangle (scroll views, masks).
    bool clipChildren = false;
    // The controller of this name here or in the nearest parent that has one.
    Controller* findController(std::string_view name) const;
    // Applies the selected pages of the controllers to every gear that follows them.
    void applyControllers();

protected:
    void sizeChanged() override;

private:
    std::vector<std::shared_ptr<Object>> children_;
    std::vector<std::unique_ptr<Controller>> controllers_;
    std::vector<std::unique_ptr<Transition>> transitions_;
    mutable std::vector<Object*> order_;
    mutable bool orderDirty_ = true;
    int nextAdded_ = 0;
    bool isRoot_ = false;
};

// A component instance that draws and touches nothing of its own: a plain grouping of nodes.
class Group : public Component {
public:
    Group() : Component(ObjectKind::Group) {}
};

}  // namespace uikit
