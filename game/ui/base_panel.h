#pragma once
// A panel: a window of the UI kit whose content is the component "Main" of the package that bears
// the panel's name. The base loads the package, builds the content pane at the first show,
// switches to the other panels of the set, plays the pop-in and shows tip boxes.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/content_error.h"
#include "game/ui/ui_panel_type.h"
#include "uikit/window.h"

namespace engine {
class World;
}

namespace uikit {
class Button;
class Controller;
class Transition;
}  // namespace uikit

namespace game {

class UIManager;

class BasePanel : public uikit::Window {
public:
    BasePanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager);

    void OnInit() override;
    // Where a panel finds its children and attaches its listeners (once, at the first show).
    virtual void OnInitPannel() {}

    // The pop-in: the content grows from nothing to full size about its centre in 0.3 s.
    void OnScaleShow();
    // Makes this panel the manager's current one.
    void EnterPanel();
    // A message box in the middle of the screen that goes by itself.
    // `msg` is the key of the text in the string tables (data/text_keys.h).
    void OnSendTipBoxUI(std::string_view msg);
    // An overlay framing `guideBtn`; a click on the button closes it.
    void OnOpenGuide(uikit::Button& guideBtn);

    UIPanelType panelType() const { return _currentUiPanelType; }
    const std::string& packageName() const { return _packageName; }

protected:
    void ToOtherPanel(UIPanelType otherType, bool isCloseAt, bool isOpenMask);
    void ChangePanelCallBack(UIPanelType otherType, bool isCloseAt);
    void ExitPanel(const std::function<void()>& playCompleteCallback);
    void ToCloseSelfUI();

    engine::World& world() const { return world_; }
    // A node of the content pane by name or path; a missing or mistyped one is a content error.
    template <class T>
    std::shared_ptr<T> need(std::string_view path) const {
        std::shared_ptr<T> node = contentPane() ? contentPane()->childByPath<T>(path) : nullptr;
        if (!node) missing(path);
        return node;
    }
    uikit::Controller& needController(std::string_view name) const;

    std::string _packageName;
    uikit::Transition* _transition = nullptr;
    uikit::Controller* _controller = nullptr;
    std::shared_ptr<uikit::Component> _panelMask;
    UIPanelType _currentUiPanelType;
    UIManager* _uiManager;  // not owned: the manager owns this panel

private:
    [[noreturn]] void missing(std::string_view path) const;

    engine::World& world_;
};

}  // namespace game
