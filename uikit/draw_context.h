#pragma once
// What drawing one node needs: the canvas, the transform from the node's space to screen pixels,
// the alpha and greying inherited from its parents, and the clip in force.

#include "engine/render/canvas.h"
#include "uikit/object.h"

namespace uikit {

class Stage;

struct DrawContext {
    engine::CanvasLayer& canvas;
    const Stage& stage;
    engine::Affine2 m;
    float alpha = 1;
    bool grayed = false;
    bool clipped = false;
    Rect clip;  // screen pixels, while `clipped`

    // A colour as drawn here: greyed when disabled, times the inherited alpha.
    engine::Color apply(engine::Color c) const;
};

// Draws a child of the node `dc` belongs to (and the child's children), if it is shown.
void drawChild(const Object& child, const DrawContext& parent);

}  // namespace uikit
