/*
 * Draws a simple shape and, when one is set, a hosted scene object whose particles become canvas
 * triangles. The hosted object belongs to the graph: replacing it, disposing the graph or
 * destroying the graph also destroys it in its world. Colours pass through the context, so
 * inherited alpha and greying apply to shape and particles alike. Hit testing follows the shape
 * alone and ignores the particles.
 */
#include "uikit/graph.h"

#include <cmath>

#include "engine/object.h"
#include "engine/particles.h"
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
    // Setting the same object again must stop here, or the next line would destroy the object
    // being set.
    if (object == native_.get()) return;
    destroyNative();
    native_ = object;
    if (object) object->setDrawnByUI(true);
}

void Graph::destroyNative() {
    if (engine::SceneObject* o = native_.get()) o->world().destroy(o);
    native_.reset();
}

void Graph::dispose() {
    destroyNative();
    Object::dispose();
}

void Graph::drawNative(DrawContext& dc) const {
    engine::SceneObject* o = native_.get();
    if (!o || !o->activeInHierarchy()) return;
    // The hosted object lives in the graph's space as a UI does: x right, y up (so drawn downwards),
    // one unit per design unit, seen straight along z; its particles are soft round sprites.
    const engine::Vec3 origin = o->parent() ? o->parent()->position() : engine::Vec3{};
    std::vector<engine::ParticleSystem*> systems;
    o->getComponentsInChildren(systems);
    std::vector<engine::CanvasVertex> tris;
    constexpr int kSegments = 12;
    for (const engine::ParticleSystem* ps : systems) {
        if (!ps->isActiveAndEnabled()) continue;
        for (const engine::Particle& p : ps->particles()) {
            // A particle without a lifetime counts as fully aged, which also avoids dividing by
            // zero.
            const float t = p.lifetime > 0 ? p.age / p.lifetime : 1;
            const float r = ps->sizeAt(t) * p.scale * 0.5f;
            if (r <= 0) continue;
            const engine::Color c = dc.apply(ps->colorOf(p));
            engine::Color rim = c;
            rim.a = 0;
            // Positions are taken relative to the hosted object's parent, and y is flipped. With
            // the origin at (100, 50), a particle at (110, 70) lands at (10, -20), above the
            // graph's origin.
            const engine::Vec2 centre{p.position.x - origin.x, -(p.position.y - origin.y)};
            const engine::Vec2 sc = dc.m.apply(centre);
            engine::Vec2 prev = dc.m.apply({centre.x + r, centre.y});
            // Builds a fan of twelve triangles, 30 degrees each. The centre has the full colour
            // and the rim zero alpha, so the sprite fades outwards. Points are transformed one by
            // one, so rotation and uneven scale carry over.
            for (int i = 1; i <= kSegments; ++i) {
                const float a = 6.2831853f * float(i) / float(kSegments);
                const engine::Vec2 next =
                    dc.m.apply({centre.x + std::cos(a) * r, centre.y + std::sin(a) * r});
                tris.push_back({sc.x, sc.y, 0, 0, c});
                tris.push_back({prev.x, prev.y, 0, 0, rim});
                tris.push_back({next.x, next.y, 0, 0, rim});
                prev = next;
            }
        }
    }
    if (!tris.empty()) dc.canvas.triangles(std::move(tris));
}

void Graph::draw(DrawContext& dc) const {
    if (native_) drawNative(dc);
    // Without a bottom colour both ends of the fill are the same, which gives a flat colour.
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
            // An empty ellipse takes no touches, and the divisions below need sizes above zero.
            if (width() <= 0 || height() <= 0) return false;
            // Scales the ellipse to a unit circle. At 100 by 50, the point (75, 25) gives 0.5 and
            // 0, so 0.25 is inside; the corner (0, 0) gives 1 + 1 = 2 and is outside.
            const float dx = (p.x - width() * 0.5f) / (width() * 0.5f),
                        dy = (p.y - height() * 0.5f) / (height() * 0.5f);
            return dx * dx + dy * dy <= 1;
        }
        case Shape::Polygon: {
            bool inside = false;
            // Counts the edges crossed by a ray towards larger x; an odd count means inside. j
            // starts at the last point to include the closing edge, and with no points the loop
            // does not run.
            for (size_t i = 0, j = points_.size() - 1; i < points_.size(); j = i++) {
                const engine::Vec2 a = points_[i], b = points_[j];
                // An edge counts only if its ends lie on different sides of p.y, so horizontal
                // edges drop out before the division. In a square from 0 to 10, the point (5, 5)
                // crosses only the edge at x = 10 and is inside.
                if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                    inside = !inside;
            }
            return inside;
        }
    }
    return false;
}

}  // namespace uikit
