#include "uikit/graph.h"

#include "engine/object.h"
#include "engine/world.h"
#include "uikit/draw_context.h"

namespace uikit {

Graph::Graph() : Object(ObjectKind::Graph) {}

Graph::~Graph() {
    destroyNative();
}

void Graph::setBorder(float width, const engine::Color& color) {
    borderWidth_ = width;
    borderColor_ = color;
}

engine::SceneObject* Graph::nativeObject() const {
    return native_.get();
}

void Graph::setNativeObject(engine::SceneObject* object) {
    if (object == native_.get()) return;
    destroyNative();
    native_ = object;
}

void Graph::destroyNative() {
    if (engine::SceneObject* o = native_.get()) o->world().destroy(o);
    native_.reset();
}

void Graph::dispose() {
    destroyNative();
    Object::dispose();
}

void Graph::draw(DrawContext& dc) const {
    const engine::Fill fill{dc.apply(fill_), dc.apply(fillBottom_.value_or(fill_))};
    const engine::Color border = dc.apply(borderColor_);
    switch (shape_) {
        case Shape::None:
            break;
        case Shape::Rect:
            dc.canvas.roundRect(0, 0, width(), height(), radius_, fill, borderWidth_, border, dc.m);
            break;
        case Shape::Ellipse:
            dc.canvas.ellipse(0, 0, width(), height(), fill, borderWidth_, border, dc.m);
            break;
        case Shape::Polygon:
            dc.canvas.polygon(points_, fill, borderWidth_, border, dc.m);
            break;
    }
}

bool Graph::hitTestLocal(engine::Vec2 p) const {
    switch (shape_) {
        case Shape::None:
            return false;
        case Shape::Rect:
            return Object::hitTestLocal(p);
        case Shape::Ellipse: {
            if (width() <= 0 || height() <= 0) return false;
            const float dx = (p.x - width() * 0.5f) / (width() * 0.5f),
                        dy = (p.y - height() * 0.5f) / (height() * 0.5f);
            return dx * dx + dy * dy <= 1;
        }
        case Shape::Polygon: {
            bool inside = false;
            for (size_t i = 0, j = points_.size() - 1; i < points_.size(); j = i++) {
                const engine::Vec2 a = points_[i], b = points_[j];
                if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                    inside = !inside;
            }
            return inside;
        }
    }
    return false;
}

}  // namespace uikit
