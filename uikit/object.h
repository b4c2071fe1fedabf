#pragma once
// The node of the UI tree: a named, placed, drawable thing in design units (origin top left of its
// parent). Every node carries an alive token: listeners, tweens and delayed calls owned by a node
// never run once it is disposed.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/math.h"
#include "uikit/gear.h"

namespace uikit {

class Component;
class Stage;
struct DrawContext;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(engine::Vec2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    bool operator==(const Rect&) const = default;
};

// What a node is, as the package names it ("graph", "image", "text", ...).
enum class ObjectKind { Graph, Image, Text, Group, Component, Button, ProgressBar, Slider, Window };
const char* kindName(ObjectKind kind);

// How a node follows another node's size (its parent or the root) when that one is resized.
enum class RelationType {
    Size,     // width and height grow with the target's
    Width,    // width only
    Height,   // height only
    Left,     // keeps its distance to the target's left edge (the default placement)
    Right,    // keeps its distance to the target's right edge
    CenterX,  // keeps its offset from the target's horizontal centre
    Top,      // keeps its distance to the target's top edge
    Bottom,   // keeps its distance to the target's bottom edge
    Middle,   // keeps its offset from the target's vertical centre
};

class Object : public std::enable_shared_from_this<Object> {
public:
    explicit Object(ObjectKind kind);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // The package item this node was made from ("ui://Pkg/Comp"), empty for plain nodes.
    const std::string& resourceUrl() const { return url_; }
    void setResourceUrl(std::string url) { url_ = std::move(url); }

    // Placement: the top left corner in the parent's space; pivot (0..1 of the size) is the point
    // that scale and rotation (degrees, clockwise) turn about.
    float x() const { return x_; }
    float y() const { return y_; }
    float width() const { return width_; }
    float height() const { return height_; }
    engine::Vec2 position() const { return {x_, y_}; }
    engine::Vec2 size() const { return {width_, height_}; }
    void setPosition(float x, float y);
    void setX(float x) { setPosition(x, y_); }
    void setY(float y) { setPosition(x_, y); }
    virtual void setSize(float width, float height);
    engine::Vec2 pivot() const { return pivot_; }
    void setPivot(float px, float py);
    engine::Vec2 scale() const { return scale_; }
    void setScale(float sx, float sy);
    float rotation() const { return rotation_; }
    void setRotation(float degrees);
    // While a node eases in (a pop-in, a transition's scale track), touches find it at the scale it
    // settles on, so a tap lands from the first frame it is shown. Unset: where it is drawn.
    const std::optional<engine::Vec2>& settledScale() const { return settledScale_; }
    void setSettledScale(std::optional<engine::Vec2> scale) { settledScale_ = scale; }
    float alpha() const { return alpha_; }
    void setAlpha(float alpha);
    // Sizes the node to the root (the whole screen in design units) and places it at 0, 0.
    void makeFullScreen();

    bool visible() const { return visible_; }
    void setVisible(bool on);
    // A node that takes no touch lets it through to what lies below.
    bool touchable() const { return touchable_; }
    void setTouchable(bool on) { touchable_ = on; }
    // A disabled node is drawn greyed and takes no clicks (its touches are still its own).
    bool enabled() const { return enabled_; }
    virtual void setEnabled(bool on);
    // A greyed node is drawn as a disabled one but still takes its clicks: an offer the player
    // cannot take yet, whose tap says why.
    bool grayed() const { return grayed_; }
    void setGrayed(bool on) { grayed_ = on; }
    // Siblings draw by sorting order, then by the order they were added; a change applies at once.
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order);

    // The node's colour where it has one (graph fill, image tint, text colour); white otherwise.
    virtual engine::Color color() const { return {1, 1, 1, 1}; }
    virtual void setColor(const engine::Color&) {}
    // The text a node shows (text field, button title), empty when it shows none.
    virtual std::string text() const { return {}; }
    virtual void setText(std::string) {}

    // Follow `target` (the parent or the root) when it is resized.
    void addRelation(Object& target, RelationType type);
    void removeRelations(Object& target);

    // The tree.
    Component* parent() const { return parent_; }
    // Removes the node from its parent (the node lives on while someone holds it).
    void removeFromParent();
    // True while the node hangs under the stage's root and it and all its parents are visible.
    bool onStage() const;
    bool shown() const;
    // The stage whose root the node hangs under, while it is on stage (see onStage); else null.
    Stage* stage() const;
    // The stage the node belongs to, shown or not: the one its topmost parent was built for (the
    // root: its own stage). Null for a node made in code and not yet added to a stage's tree.
    Stage* home() const;
    // Kit internals: the builder, the stage (for its root) and a window say whose node it is.
    void setHome(Stage& stage) { home_ = &stage; }
    // Path of names from the topmost parent below the root ("MainPanel/btn_power/btn_up").
    std::string path() const;

    // Coordinates: local design units to global (the root's space) and back; a rectangle in this
    // node's space to the bounding rectangle in `target`'s space (null: the root's).
    engine::Vec2 localToGlobal(engine::Vec2 local) const;
    engine::Vec2 globalToLocal(engine::Vec2 global) const;
    Rect transformRect(const Rect& local, const Object* target) const;
    // The same in the space touches see (settled scales in place of the drawn ones), for the root.
    engine::Vec2 localToTouch(engine::Vec2 local) const;
    Rect touchRect(const Rect& local) const;

    // The token listeners, tweens and delayed calls are owned by; empty once disposed.
    std::weak_ptr<const void> aliveToken() const { return alive_; }
    bool isDisposed() const { return disposed_; }
    // Takes the node out of the tree for good: its children, listeners, tweens and calls go with it.
    virtual void dispose();

    // Gears: per-page values from controllers of the component that holds this node.
    const std::vector<Gear>& gears() const { return gears_; }
    void addGear(Gear gear);
    // False while a gear's controller is on a page where the node does not show.
    bool gearVisible() const { return gearVisible_; }
    void setGearVisible(bool on) { gearVisible_ = on; }

    // Extra data a game may hang on a node.
    std::string data;

    // The node as a component (one with children), or null: the kit's walks ask this of every node.
    virtual Component* asComponent() { return nullptr; }
    virtual const Component* asComponent() const { return nullptr; }

    // Kit internals: the drawing and hit testing of one node (its children are the component's).
    virtual void draw(DrawContext& dc) const;
    virtual bool hitTestLocal(engine::Vec2 local) const;
    void setParentInternal(Component* parent) { parent_ = parent; }
    int addedOrder() const { return addedOrder_; }
    void setAddedOrder(int order) { addedOrder_ = order; }
    // Row-major 2x3 transform from this node's space into its parent's.
    void localMatrix(float m[6]) const;
    // The same with the settled scale, where one is set.
    void touchMatrix(float m[6]) const;
    void targetResized(const Object& target, float dw, float dh);

protected:
    virtual void sizeChanged() {}

private:
    struct Relation {
        std::weak_ptr<const void> target;  // the target's alive token
        const Object* targetObject;
        RelationType type;
    };
    struct Dependent {
        std::weak_ptr<Object> object;
    };
    ObjectKind kind_;
    std::string name_, url_;
    float x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    engine::Vec2 pivot_{0, 0}, scale_{1, 1};
    float rotation_ = 0, alpha_ = 1;
    std::optional<engine::Vec2> settledScale_;
    bool visible_ = true, touchable_ = true, enabled_ = true, grayed_ = false, disposed_ = false;
    int sortingOrder_ = 0, addedOrder_ = 0;
    Component* parent_ = nullptr;  // not owned: the parent owns this node
    Stage* home_ = nullptr;        // not owned: the stage outlives its nodes' use of it
    std::shared_ptr<const void> alive_;
    std::vector<Relation> relations_;
    std::vector<Dependent> dependents_;
    std::vector<Gear> gears_;
    bool gearVisible_ = true;
};

}  // namespace uikit
