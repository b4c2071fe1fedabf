#pragma once
// A text: UTF-8, size in design units, colour, alignment in its box, wrapping at the box's width,
// outline and shadow. Laid out on the CPU (headless runs measure what a window draws) and drawn at
// the real pixel size, so it stays crisp at any density. A text may name a key of the stage's string
// table instead of holding its text; a text in a fixed box that would not fit shrinks until it does.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/canvas.h"
#include "uikit/object.h"
#include "uikit/strings.h"

namespace uikit {

enum class AutoSize { None, Both, Height };  // Both: the box takes the text's size; Height: its height

class TextField : public Object {
public:
    TextField();

    std::string text() const override { return text_; }
    // Plain text: shown as it is (numbers, names); drops any key.
    void setText(std::string utf8) override;
    // A player text: the entry `key` of the stage's table with {0}, {1}... from `args`, looked up
    // again whenever the stage's language changes.
    void setTextKey(std::string key, std::vector<std::string> args = {});
    const std::string& textKey() const { return key_; }
    // What the text reads its table and larger-text factor from (the stage hands it over); again
    // after the stage changed them.
    void useSettings(std::shared_ptr<const TextSettings> settings);
    void refreshSettings();
    engine::Color color() const override { return style_.color; }
    void setColor(const engine::Color& c) override { style_.color = c; }

    const engine::TextStyle& style() const { return style_; }
    void setStyle(const engine::TextStyle& style);
    void setFontSize(float size);
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize mode);
    // The size the laid-out text takes, in design units.
    engine::Vec2 textSize() const;
    // The font size it is laid out at: the style's times the larger-text factor, less when it had to
    // shrink to fit its box.
    float laidOutSize() const;
    // The smallest share of its size a text shrinks to; beyond it, it overflows (validate's fit test
    // catches that).
    static constexpr float kMinFit = 0.5f;

    void draw(DrawContext& dc) const override;

protected:
    void sizeChanged() override;

private:
    const engine::TextLayout& layout() const;
    void relayout();
    engine::TextStyle scaledStyle() const;

    std::string text_;
    std::string key_;
    std::vector<std::string> args_;
    std::shared_ptr<const TextSettings> settings_;
    engine::TextStyle style_;
    AutoSize autoSize_ = AutoSize::None;
    mutable engine::TextLayout layout_;
    mutable bool layoutDirty_ = true;
};

}  // namespace uikit
