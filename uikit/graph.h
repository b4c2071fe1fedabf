#pragma once
// A vector shape: rectangle (rounded when it has a corner radius), ellipse or polygon, filled with a
// colour or a vertical gradient, with a border. Shapes stay sharp at any size, so icons can be
// drawn in the package. A graph with no shape is a placeholder: it draws nothing and can host a
// scene object (the native-object holder), which is drawn at its place and is destroyed with it.

#include <optional>
#include <vector>

#include "engine/ref.h"
#include "uikit/object.h"

namespace engine {
class SceneObject;
}

namespace uikit {

enum class Shape { None, Rect, Ellipse, Polygon };

class Graph : public Object {
public:
    Graph();
    ~Graph() override;

    Shape shape() const { return shape_; }
    void setShape(Shape shape) { shape_ = shape; }
    engine::Color color() const override { return fill_; }
    void setColor(const engine::Color& c) override { fill_ = c; }
    // A vertical gradient from the fill colour at the top to this one at the bottom.
    const std::optional<engine::Color>& fillBottom() const { return fillBottom_; }
    void setFillBottom(std::optional<engine::Color> c) { fillBottom_ = c; }
    float cornerRadius() const { return radius_; }
    void setCornerRadius(float r) { radius_ = r; }
    float borderWidth() const { return borderWidth_; }
    const engine::Color& borderColor() const { return borderColor_; }
    void setBorder(float width, const engine::Color& color);
    // Polygon corners in the node's space (design units).
    const std::vector<engine::Vec2>& points() const { return points_; }
    void setPoints(std::vector<engine::Vec2> points) { points_ = std::move(points); }

    // The native-object holder: the graph takes the scene object over; it follows the graph's place
    // each frame and is destroyed when the graph is disposed (or hosts another object).
    void setNativeObject(engine::SceneObject* object);
    engine::SceneObject* nativeObject() const;

    void draw(DrawContext& dc) const override;
    bool hitTestLocal(engine::Vec2 local) const override;
    void dispose() override;

private:
    void destroyNative();
    void drawNative(DrawContext& dc) const;

    Shape shape_ = Shape::None;
    engine::Color fill_{1, 1, 1, 1};
    std::optional<engine::Color> fillBottom_;
    engine::Color borderColor_{0, 0, 0, 1};
    float radius_ = 0, borderWidth_ = 0;
    std::vector<engine::Vec2> points_;
    engine::ObjectRef native_;
};

}  // namespace uikit
