/*
 * Turns a value and a maximum into the width of a fill child and the text of a title child; either
 * may be absent. The setters, construction and size changes all end in the virtual update(), so a
 * slider's grip follows each of them.
 */
#include "uikit/progress_bar.h"

#include <algorithm>
#include <cmath>

namespace uikit {

ProgressBar::ProgressBar() : Component(ObjectKind::ProgressBar) {}
ProgressBar::ProgressBar(ObjectKind kind) : Component(kind) {}

void ProgressBar::setValue(double value) {
    value_ = value;
    update();
}

void ProgressBar::setMax(double max) {
    max_ = max;
    update();
}

void ProgressBar::onConstructed() {
    if (auto bar = child("bar")) fullWidth_ = bar->width();
    update();
}

void ProgressBar::sizeChanged() {
    // A fill bound to the bar's width grows with it: take its full width again.
    if (auto bar = child("bar"); bar && fullWidth_ >= 0) {
        const float ratio = max_ > 0 ? float(std::clamp(value_ / max_, 0.0, 1.0)) : 0.0f;
        // The fill shows only its share of the full width, so dividing recovers it: 120 wide at 50
        // of 100 means 240. At ratio 0 the old full width stays.
        if (ratio > 0) fullWidth_ = bar->width() / ratio;
    }
    update();
}

void ProgressBar::update() {
    // The clamp covers fill and percentage only: 150 of 100 gives "100%", but ValueAndMax prints
    // "150/100".
    const double ratio = max_ > 0 ? std::clamp(value_ / max_, 0.0, 1.0) : 0.0;
    if (auto bar = child("bar"); bar && fullWidth_ >= 0)
        bar->setSize(fullWidth_ * float(ratio), bar->height());
    if (auto title = child("title")) {
        switch (titleType) {
            case ValueTitle::Percent:
                title->setText(std::to_string(int(std::lround(ratio * 100))) + "%");
                break;
            case ValueTitle::ValueAndMax:
                title->setText(std::to_string(long(std::lround(value_))) + "/" +
                               std::to_string(long(std::lround(max_))));
                break;
            case ValueTitle::Value:
                title->setText(std::to_string(long(std::lround(value_))));
                break;
            case ValueTitle::None:
                break;
        }
    }
}

Slider::Slider() : ProgressBar(ObjectKind::Slider) {}

void Slider::update() {
    // The base resizes the fill first, because the grip is centred on its new right end.
    ProgressBar::update();
    auto bar = child("bar");
    auto grip = child("grip");
    if (bar && grip) grip->setX(bar->x() + bar->width() - grip->width() * 0.5f);
}

}  // namespace uikit
