#include "game/ui/base_panel.h"

#include <cmath>

#include "engine/log.h"
#include "engine/world.h"
#include "game/ui/guide_panel.h"
#include "game/ui/tip_box_ui.h"
#include "game/ui/ui_manager.h"
#include "uikit/button.h"
#include "uikit/controller.h"
#include "uikit/stage.h"
#include "uikit/text_field.h"

namespace game {

BasePanel::BasePanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager)
    : _packageName(std::move(packageName)),
      _currentUiPanelType(uiPanelTypeype),
      _uiManager(uiManager),
      world_(uikit::Stage::current().world()) {
    uikit::Stage::current().addPackage("UI/" + _packageName);
}

void BasePanel::OnInit() {
    uikit::Stage& stage = uikit::Stage::current();
    setContentPane(stage.createObject(_packageName, "Main"));
    contentPane()->makeFullScreen();
    contentPane()->addRelation(stage.root(), uikit::RelationType::Size);
    OnInitPannel();
    engine::log::info("OnInit==========" + _packageName);
}

void BasePanel::OnScaleShow() {
    std::shared_ptr<uikit::Component> pane = contentPane();
    if (!pane) return;
    pane->setPivot(0.5f, 0.5f);
    pane->setScale(0, 0);
    std::weak_ptr<uikit::Component> weak = pane;
    uikit::Stage::current().tweens().to(*pane, 0, 1, 0.3f, [weak](float v) {
        if (auto p = weak.lock()) p->setScale(v, v);
    });
}

void BasePanel::EnterPanel() {
    engine::log::info(std::string("进入页面 ====  =") + UIPanelTypeName(_currentUiPanelType));
    _uiManager->currentGamePanel = _currentUiPanelType;
}

void BasePanel::ToOtherPanel(UIPanelType otherType, bool isCloseAt, bool isOpenMask) {
    BasePanel& other = _uiManager->UIPanelDict.at(otherType);
    engine::log::info(std::string(otherType != UIPanelType::MainPanel ? "True" : "False") +
                      "  <color=red>打开的界面:</color>" + other._packageName);
    _uiManager->OnPanelMask(isOpenMask);
    // No transition is played: the second half of the switch runs at once.
    ChangePanelCallBack(otherType, isCloseAt);
}

void BasePanel::ChangePanelCallBack(UIPanelType otherType, bool isCloseAt) {
    // Held: hiding this panel may be the last thing keeping it.
    auto keep = shared_from_this();
    BasePanel& other = _uiManager->UIPanelDict.at(otherType);
    if (isCloseAt)
        _uiManager->UIPanelDict.at(_currentUiPanelType).hide();
    else
        other.setSortingOrder(2);
    other.show();
    other.EnterPanel();
}

void BasePanel::ExitPanel(const std::function<void()>& playCompleteCallback) {
    if (playCompleteCallback) playCompleteCallback();
}

void BasePanel::ToCloseSelfUI() {
    _uiManager->OnPanelMask(false);
    _uiManager->UIPanelDict.at(_currentUiPanelType).hide();
}

void BasePanel::OnSendTipBoxUI(std::string_view msg) {
    uikit::Stage& stage = uikit::Stage::current();
    std::shared_ptr<uikit::Component> tip = stage.createObject("TipBoxUI", "Main");
    tip->setSortingOrder(10);
    stage.root().addChild(tip);
    if (auto title = tip->child<uikit::TextField>("title")) title->setTextKey(std::string(msg));
}

void BasePanel::OnOpenGuide(uikit::Button& guideBtn) {
    uikit::Stage& stage = uikit::Stage::current();
    auto guide = std::dynamic_pointer_cast<GuidePanel>(stage.createObject("GuidePanel", "Main"));
    if (!guide) throw engine::ContentError("ui://GuidePanel/Main is not a GuidePanel");
    guide->makeFullScreen();
    guide->addRelation(stage.root(), uikit::RelationType::Size);
    stage.root().addChild(guide);
    guide->OnGuideBtn(guideBtn, "datass ");

    uikit::Rect r = guideBtn.transformRect({0, 0, guideBtn.width(), guideBtn.height()}, guide.get());
    std::shared_ptr<uikit::Object> window = guide->child("window");
    if (!window) throw engine::ContentError("ui://GuidePanel/Main has no child \"window\"");
    window->setSize(std::trunc(r.width), std::trunc(r.height));
    stage.tweens().moveTo(*window, std::trunc(r.x), std::trunc(r.y), 0.5f);
    guide->setSortingOrder(10);
}

uikit::Controller& BasePanel::needController(std::string_view name) const {
    uikit::Controller* c = contentPane() ? contentPane()->controller(name) : nullptr;
    if (!c)
        throw engine::ContentError("ui://" + _packageName + "/Main has no controller \"" + std::string(name) +
                                   "\"");
    return *c;
}

void BasePanel::missing(std::string_view path) const {
    throw engine::ContentError("ui://" + _packageName + "/Main has no child \"" + std::string(path) +
                               "\" of the expected kind");
}

}  // namespace game
