#include "uikit/text_field.h"

#include "uikit/draw_context.h"

namespace uikit {

TextField::TextField() : Object(ObjectKind::Text) {
    style_.size = 40;
    setTouchable(false);
}

void TextField::setText(std::string utf8) {
    if (utf8 == text_) return;
    text_ = std::move(utf8);
    relayout();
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
        engine::CanvasLayer::layoutText(text_, style_, autoSize_ == AutoSize::Height ? width() : 0, 0);
    if (autoSize_ == AutoSize::Both)
        setSize(l.width, l.height);
    else
        setSize(width(), l.height);
    layoutDirty_ = true;
}

const engine::TextLayout& TextField::layout() const {
    if (layoutDirty_) {
        layout_ = engine::CanvasLayer::layoutText(text_, style_, width(), height());
        layoutDirty_ = false;
    }
    return layout_;
}

void TextField::draw(DrawContext& dc) const {
    if (text_.empty()) return;
    engine::TextStyle s = style_;
    s.color = dc.apply(s.color);
    s.outlineColor = dc.apply(s.outlineColor);
    s.shadowColor = dc.apply(s.shadowColor);
    dc.canvas.text(layout(), s, dc.m);
}

}  // namespace uikit
