/*
 * Keeps a text, its style and a cached layout in step. Changes of text, key, style or settings go
 * through relayout, which marks the layout stale and, in an auto-size mode, resizes the box at
 * once; layout() recomputes the cache on the next read. Measuring and drawing both read that
 * cache, so they agree on the font size.
 */
#include "uikit/text_field.h"

#include <algorithm>

#include "uikit/draw_context.h"

namespace uikit {

TextField::TextField() : Object(ObjectKind::Text) {
    style_.size = 40;
    setTouchable(false);
}

void TextField::setText(std::string utf8) {
    // The key goes before the equality test. Otherwise setting the very words already shown would
    // leave the field bound to its key, and the next refreshSettings would replace them.
    key_.clear();
    args_.clear();
    if (utf8 == text_) return;
    text_ = std::move(utf8);
    relayout();
}

void TextField::setTextKey(std::string key, std::vector<std::string> args) {
    key_ = std::move(key);
    args_ = std::move(args);
    refreshSettings();
}

void TextField::useSettings(std::shared_ptr<const TextSettings> settings) {
    settings_ = std::move(settings);
    refreshSettings();
}

void TextField::refreshSettings() {
    // Until settings arrive the key itself stands in for the text. Plain text is kept, but is laid
    // out again because the scale may have changed.
    if (!key_.empty()) text_ = settings_ ? settings_->strings->format(key_, args_) : key_;
    relayout();
}

engine::TextStyle TextField::scaledStyle() const {
    engine::TextStyle s = style_;
    if (settings_) s.size *= settings_->scale;
    return s;
}

float TextField::laidOutSize() const {
    return layout().size;
}

void TextField::setStyle(const engine::TextStyle& style) {
    if (style == style_) return;
    style_ = style;
    relayout();
}

void TextField::setFontSize(float size) {
    engine::TextStyle s = style_;
    s.size = size;
    setStyle(s);
}

void TextField::setAutoSize(AutoSize mode) {
    autoSize_ = mode;
    relayout();
}

engine::Vec2 TextField::textSize() const {
    const engine::TextLayout& l = layout();
    return {l.width, l.height};
}

void TextField::sizeChanged() {
    layoutDirty_ = true;
}

void TextField::relayout() {
    layoutDirty_ = true;
    if (autoSize_ == AutoSize::None) return;
    // The box follows the text: lay out without a width (Both) or at the box's width (Height).
    const engine::TextLayout l =
        engine::CanvasLayer::layoutText(text_, scaledStyle(), autoSize_ == AutoSize::Height ? width() : 0, 0);
    if (autoSize_ == AutoSize::Both)
        setSize(l.width, l.height);
    else
        setSize(width(), l.height);
    // Marked again after setSize, so a layout read while the size was changing is not kept.
    layoutDirty_ = true;
}

const engine::TextLayout& TextField::layout() const {
    if (!layoutDirty_) return layout_;
    layoutDirty_ = false;
    engine::TextStyle s = scaledStyle();
    layout_ = engine::CanvasLayer::layoutText(text_, s, width(), height());
    if (autoSize_ != AutoSize::None || text_.empty()) return layout_;
    // A box of its own: the text shrinks until it fits across (and, wrapped, down) or reaches the floor.
    const float full = s.size, floor = full * kMinFit, w = width(), h = height();
    // Gives the factor that would make the text fit, 1 when it already does: 200 wide in a box of
    // 100 gives 0.5. A box side of zero sets no limit.
    auto overflow = [&](const engine::TextLayout& l) {
        float r = 1;
        if (w > 0 && l.width > w) r = std::min(r, w / l.width);
        if (s.wrap && h > 0 && l.height > h) r = std::min(r, h / l.height);
        return r;
    };
    for (float r = overflow(layout_); r < 1 && s.size > floor; r = overflow(layout_)) {
        // One line scales in proportion; wrapped lines rebreak, so they step down.
        s.size = std::max(floor, s.size * (s.wrap ? std::min(r, 0.94f) : r * 0.999f));
        layout_ = engine::CanvasLayer::layoutText(text_, s, w, h);
    }
    return layout_;
}

void TextField::draw(DrawContext& dc) const {
    if (text_.empty()) return;
    engine::TextStyle s = style_;
    // A shrunk or enlarged text keeps its outline and shadow in proportion.
    const float k = style_.size > 0 ? layout().size / style_.size : 1;
    s.size = layout().size;
    s.outline *= k;
    s.shadowOffset = {s.shadowOffset.x * k, s.shadowOffset.y * k};
    s.color = dc.apply(s.color);
    s.outlineColor = dc.apply(s.outlineColor);
    s.shadowColor = dc.apply(s.shadowColor);
    dc.canvas.text(layout(), s, dc.m);
}

}  // namespace uikit
