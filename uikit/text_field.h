#pragma once
// A text: UTF-8, size in design units, colour, alignment in its box, wrapping at the box's width,
// outline and shadow. Laid out on the CPU (headless runs measure what a window draws) and drawn at
// the real pixel size, so it stays crisp at any density.

#include <string>

#include "engine/render/canvas.h"
#include "uikit/object.h"

namespace uikit {

enum class AutoSize { None, Both, Height };  // Both: the box takes the text's size; Height: its height

class TextField : public Object {
public:
    TextField();

    std::string text() const override { return text_; }
    void setText(std::string utf8) override;
    engine::Color color() const override { return style_.color; }
    void setColor(const engine::Color& c) override { style_.color = c; }

    const engine::TextStyle& style() const { return style_; }
    void setStyle(const engine::TextStyle& style);
    void setFontSize(float size);
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize mode);
    // The size the laid-out text takes, in design units.
    engine::Vec2 textSize() const;

    void draw(DrawContext& dc) const override;

protected:
    void sizeChanged() override;

private:
    const engine::TextLayout& layout() const;
    void relayout();

    std::string text_;
    engine::TextStyle style_;
    AutoSize autoSize_ = AutoSize::None;
    mutable engine::TextLayout layout_;
    mutable bool layoutDirty_ = true;
};

}  // namespace uikit
