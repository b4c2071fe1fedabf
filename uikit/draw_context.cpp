/*
 * Passes transform, alpha and greying down the node tree. drawChild changes a copy of the context,
 * so a child's values reach its own subtree but not its siblings.
 */
#include "uikit/draw_context.h"

namespace uikit {

engine::Color DrawContext::apply(engine::Color c) const {
    if (grayed) {
        // The weights add up to 1, so white gives 0.95 and black 0.05.
        const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        c = {l * 0.9f + 0.05f, l * 0.9f + 0.05f, l * 0.9f + 0.05f, c.a * 0.8f};
    }
    c.a *= alpha;
    return c;
}

void drawChild(const Object& child, const DrawContext& parent) {
    if (!child.visible() || !child.gearVisible() || child.alpha() <= 0) return;
    DrawContext dc = parent;
    float m[6];
    child.localMatrix(m);
    dc.m = parent.m * engine::Affine2{m[0], m[1], m[2], m[3], m[4], m[5]};
    dc.alpha *= child.alpha();
    dc.grayed = dc.grayed || !child.enabled() || child.grayed();
    child.draw(dc);
}

}  // namespace uikit
