/*
 * Looks a picture up once, when its url is set, and draws from the found item afterwards. The
 * lookup goes through the stage the node belongs to, so a node needs a home before it is given a
 * url. Drawing turns the item's pixel measures into texture fractions for the canvas.
 */
#include "uikit/image.h"

#include "engine/content_error.h"
#include "uikit/draw_context.h"
#include "uikit/package.h"
#include "uikit/stage.h"

namespace uikit {

Image::Image() : Object(ObjectKind::Image) {}

void Image::setUrl(std::string url) {
    if (url.empty()) {
        url_.clear();
        item_ = nullptr;
        return;
    }
    const Stage* stage = home();
    const ImageItem* item = stage ? stage->imageItem(url) : nullptr;
    // Thrown before either member changes, so a failed call leaves the old picture in place.
    if (!item) throw engine::ContentError("ui: no image '" + url + "' in the loaded packages");
    url_ = std::move(url);
    item_ = item;
}

void Image::draw(DrawContext& dc) const {
    if (!item_ || item_->textureWidth <= 0 || item_->textureHeight <= 0) return;
    const ImageItem& it = *item_;
    const float tw = float(it.textureWidth), th = float(it.textureHeight);
    engine::ImageSlice s;
    if (it.region.width > 0 && it.region.height > 0) {
        s.u0 = it.region.x / tw;
        s.v0 = it.region.y / th;
        s.u1 = (it.region.x + it.region.width) / tw;
        s.v1 = (it.region.y + it.region.height) / th;
    }
    // The rectangle's width and height hold the right and bottom insets: 8 pixels in a 64-pixel
    // texture give 0.125.
    if (it.hasScale9) {
        s.nineSlice = true;
        s.insetU0 = it.scale9.x / tw;
        s.insetV0 = it.scale9.y / th;
        s.insetU1 = it.scale9.width / tw;
        s.insetV1 = it.scale9.height / th;
        s.insetLeft = it.scale9.x;
        s.insetTop = it.scale9.y;
        s.insetRight = it.scale9.width;
        s.insetBottom = it.scale9.height;
    }
    s.flipX = flipX;
    s.flipY = flipY;
    dc.canvas.image(it.file, 0, 0, width(), height(), s, dc.apply(tint_), dc.m);
}

}  // namespace uikit
