#pragma once
// An image of a package ("ui://Pkg/Item"): a PNG or a region of an atlas, tinted, stretched over
// the node or drawn as 9-slice (corners kept, edges and middle stretched).

#include <string>

#include "uikit/object.h"

namespace uikit {

struct ImageItem;

class Image : public Object {
public:
    Image();

    const std::string& url() const { return url_; }
    // Throws ContentError when the url names no image of a loaded package.
    void setUrl(std::string url);
    engine::Color color() const override { return tint_; }
    void setColor(const engine::Color& c) override { tint_ = c; }
    // Flips the image (icons facing the other way).
    bool flipX = false, flipY = false;

    const ImageItem* item() const { return item_; }
    void draw(DrawContext& dc) const override;

private:
    std::string url_;
    const ImageItem* item_ = nullptr;  // owned by its package, which the stage keeps while it lives
    engine::Color tint_{1, 1, 1, 1};
};

}  // namespace uikit
