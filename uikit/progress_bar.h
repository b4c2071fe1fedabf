#pragma once
// A progress bar: value and maximum; its child "bar" (the fill) is sized to value / max of its full
// width, and its child text "title" (if any) shows the value. A slider is the same with a child
// "grip" placed at the end of the fill; the game only sets it.

#include "uikit/component.h"

namespace uikit {

enum class ValueTitle { Percent, ValueAndMax, Value, None };

class ProgressBar : public Component {
public:
    ProgressBar();

    double value() const { return value_; }
    double max() const { return max_; }
    void setValue(double value);
    void setMax(double max);
    ValueTitle titleType = ValueTitle::Percent;

    void onConstructed() override;

protected:
    explicit ProgressBar(ObjectKind kind);
    void sizeChanged() override;
    virtual void update();
    float fullWidth_ = -1;  // the fill's width at a full bar, taken when built

private:
    double value_ = 50, max_ = 100;
};

class Slider : public ProgressBar {
public:
    Slider();

protected:
    void update() override;
};

}  // namespace uikit
