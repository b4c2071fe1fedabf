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
class AudioSourceManager;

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
    // Shows the panel. One whose content cannot be built whole stays hidden, and one line names
    // the package, the item and the field; returns whether it is shown.
    bool OpenPanel();
    // A message box in the middle of the screen that goes by itself (returned, so a panel may
    // move it next to what it is about). `msg` is the key of the text in the string tables
    // (data/text_keys.h).
    std::shared_ptr<uikit::Component> OnSendTipBoxUI(std::string_view msg);
    // An overlay framing `guideBtn`; a click on the button closes it.
    void OnOpenGuide(uikit::Button& guideBtn);

    // The back key: an overlay closes itself (true); other panels leave the key to the game.
    virtual bool OnBackKey() { return false; }

    UIPanelType panelType() const { return _currentUiPanelType; }
    const std::string& packageName() const { return _packageName; }

protected:
    void ToOtherPanel(UIPanelType otherType, bool isCloseAt, bool isOpenMask);
    void ChangePanelCallBack(UIPanelType otherType, bool isCloseAt);
    void ExitPanel(const std::function<void()>& playCompleteCallback);
    void ToCloseSelfUI();
    // An overlay of the home panels going back to them, as its back button does; false when it is
    // not on screen.
    bool backToHome();

    engine::World& world() const { return world_; }
    // The game manager's audio manager; null before the manager's creation step built it.
    static AudioSourceManager* audio();
    // A rewarded video for `event_str`, or a full-screen one, from the advertising manager if any.
    static void showReward(const std::string& event_str);
    static void showFullscreenVideo();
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
