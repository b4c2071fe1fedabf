#pragma once
// A button: a component with a title (its child text "title") and an icon (its child image "icon"),
// looks for up, down, disabled and selected (the pages of its controller "button", when it has
// one, and a slight press-in), and three modes. Common: a click is a press and a release on it
// while it is enabled. Check: a click flips its selection and raises the selection-changed event;
// setting the selection from code raises nothing. Radio: a click selects its page of a controller
// of its parent, and the button shows selected while that page is.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uikit/component.h"

namespace uikit {

enum class ButtonMode { Common, Check, Radio };

class Button : public Component {
public:
    Button();

    std::string title() const { return title_; }
    void setTitle(std::string title);
    std::string text() const override { return title_; }
    void setText(std::string t) override { setTitle(std::move(t)); }
    const std::string& icon() const { return icon_; }
    void setIcon(std::string url);

    ButtonMode mode() const { return mode_; }
    void setMode(ButtonMode mode) { mode_ = mode; }
    bool selected() const;
    // From code: raises no event.
    void setSelected(bool on);
    // Radio mode: the controller (of the parent) and the page this button selects.
    void setRelatedController(std::string controller, std::string page);
    const std::string& relatedController() const { return radioController_; }
    const std::string& relatedPage() const { return radioPage_; }

    // Click listeners: `onClick` adds one, `setClick` replaces all earlier ones.
    void onClick(std::function<void()> listener);
    void setClick(std::function<void()> listener);
    void clearClick() { clicks_.clear(); }
    // The player changed the selection (check buttons).
    void onChanged(std::function<void()> listener);

    // The click sound: the stage's global sound at its volume times this scale (0 is silent);
    // `sound` names another sound item of a package for this button alone.
    float soundVolumeScale() const { return soundVolumeScale_; }
    void setSoundVolumeScale(float scale) { soundVolumeScale_ = scale; }
    std::string sound;
    // How far a pressed button shrinks (1: not at all).
    float downScale = 0.95f;

    // The player's click (the kit's input calls it after a press and release on the button).
    void performClick();
    bool pressed() const { return pressed_; }
    void setPressed(bool on);
    // Shows the look of the current state (the kit calls it when a controller changes).
    void refreshLook() { updateLook(); }

    void setEnabled(bool on) override;
    void dispose() override;
    void draw(DrawContext& dc) const override;
    bool hitTestLocal(engine::Vec2 local) const override;
    void onConstructed() override;

private:
    void updateLook();
    Controller* radioTarget() const;

    std::string title_, icon_;
    ButtonMode mode_ = ButtonMode::Common;
    bool selected_ = false, pressed_ = false;
    std::string radioController_, radioPage_;
    std::vector<std::function<void()>> clicks_, changes_;
    float soundVolumeScale_ = 1;
};

}  // namespace uikit
