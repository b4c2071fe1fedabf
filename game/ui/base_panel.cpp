/*
 * Gives every panel its life cycle and its way to the next panel. The package is registered at
 * construction, OnInit builds the pane, and only then does the derived class bind its children in
 * OnInitPannel. A switch runs from ToOtherPanel through ChangePanelCallBack to OpenPanel and
 * EnterPanel, finding both panels by type in the manager's dictionary. The mask and the current
 * panel type are shared state on that manager, and the type changes only once the target is
 * showing.
 */
#include "game/ui/base_panel.h"

#include <cmath>

#include "engine/log.h"
#include "engine/world.h"
#include "game/ads/ads_manager.h"
#include "game/audio/audio_source_manager.h"
#include "game/audio/music_deck.h"
#include "game/ui/guide_panel.h"
#include "game/ui/tip_box_ui.h"
#include "game/ui/ui_manager.h"
#include "uikit/button.h"
#include "uikit/controller.h"
#include "uikit/stage.h"
#include "uikit/text_field.h"

namespace game {

// A stage must be current before a panel is constructed: the window base and the world reference
// are both taken from it.
BasePanel::BasePanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager)
    : uikit::Window(uikit::Stage::current()),
      _packageName(std::move(packageName)),
      _currentUiPanelType(uiPanelTypeype),
      _uiManager(uiManager),
      world_(uikit::Stage::current().world()) {
    try {
        uikit::Stage::current().addPackage("UI/" + _packageName);
    } catch (const engine::ContentError&) {
        // A package that cannot be loaded is said when the panel is first shown, which it then is not.
    }
}

void BasePanel::OnInit() {
    uikit::Stage& stage = uikit::Stage::current();
    // Repeats the constructor's load without a catch, so a package that still fails stops the
    // build before a pane exists.
    stage.addPackage("UI/" + _packageName);
    setContentPane(stage.createObject(_packageName, "Main"));
    contentPane()->makeFullScreen();
    contentPane()->addRelation(stage.root(), uikit::RelationType::Size);
    // Must follow setContentPane, because need and needController search the pane and throw while
    // there is none.
    OnInitPannel();
    engine::log::info("OnInit==========" + _packageName);
}

void BasePanel::OnScaleShow() {
    std::shared_ptr<uikit::Component> pane = contentPane();
    if (!pane) return;
    pane->setPivot(0.5f, 0.5f);
    pane->setScale(0, 0);
    // Its buttons answer where they will stand while it grows.
    pane->setSettledScale(engine::Vec2{1, 1});
    // The tween callbacks hold the pane weakly, so a pane destroyed in mid-animation is skipped
    // rather than kept alive.
    std::weak_ptr<uikit::Component> weak = pane;
    uikit::Stage::current().tweens().to(
        *pane, 0, 1, 0.3f,
        [weak](float v) {
            if (auto p = weak.lock()) p->setScale(v, v);
        },
        [weak] {
            // The real scale has reached 1 by now, so the override is dropped.
            if (auto p = weak.lock()) p->setSettledScale(std::nullopt);
        });
}

void BasePanel::EnterPanel() {
    engine::log::info(std::string("进入页面 ====  =") + UIPanelTypeName(_currentUiPanelType));
    _uiManager->currentGamePanel = _currentUiPanelType;
}

bool BasePanel::OpenPanel() {
    try {
        show();
    } catch (const engine::ContentError& e) {
        engine::log::error("ui: the panel " + _packageName + " is not shown: " + e.what());
    }
    // Asks the window itself, so a caught content error comes back as false. Other exception types
    // pass through to the caller.
    return isShowing();
}

void BasePanel::ToOtherPanel(UIPanelType otherType, bool isCloseAt, bool isOpenMask) {
    // Held: the switch may hide this panel, and a failed one shows it again.
    auto keep = shared_from_this();
    BasePanel& other = _uiManager->UIPanelDict.at(otherType);
    engine::log::debug(std::string(otherType != UIPanelType::MainPanel ? "True" : "False") +
                       "  <color=red>打开的界面:</color>" + other._packageName);
    _uiManager->OnPanelMask(isOpenMask);
    // No transition is played: the second half of the switch runs at once.
    ChangePanelCallBack(otherType, isCloseAt);
    // A panel that could not be shown leaves no mask behind to block the one still in use.
    if (!other.isShowing() && isOpenMask) _uiManager->OnPanelMask(false);
}

// With isCloseAt this panel hides before the other opens; without it this one stays visible and
// the other is raised to order 2. FirePanel opens the result panel the second way, with the mask
// on.
void BasePanel::ChangePanelCallBack(UIPanelType otherType, bool isCloseAt) {
    // Held: hiding this panel may be the last thing keeping it.
    auto keep = shared_from_this();
    BasePanel& other = _uiManager->UIPanelDict.at(otherType);
    BasePanel& self = _uiManager->UIPanelDict.at(_currentUiPanelType);
    if (isCloseAt)
        self.hide();
    else
        other.setSortingOrder(2);
    if (!other.OpenPanel()) {
        // The game goes on with the panel it had.
        if (isCloseAt) self.OpenPanel();
        // Leaves before EnterPanel, so the manager's current panel type is unchanged by a failed
        // switch.
        return;
    }
    other.EnterPanel();
}

void BasePanel::ExitPanel(const std::function<void()>& playCompleteCallback) {
    if (playCompleteCallback) playCompleteCallback();
}

// Opens nothing in its place and leaves the manager's current panel type as it was.
void BasePanel::ToCloseSelfUI() {
    _uiManager->OnPanelMask(false);
    _uiManager->UIPanelDict.at(_currentUiPanelType).hide();
}

// The result tells whether the back key was used up: true once the switch was attempted, even if
// the main panel could not be shown.
bool BasePanel::backToHome() {
    if (!onStage()) return false;
    ToOtherPanel(UIPanelType::MainPanel, true, false);
    return true;
}

std::shared_ptr<uikit::Component> BasePanel::OnSendTipBoxUI(std::string_view msg) {
    uikit::Stage& stage = uikit::Stage::current();
    std::shared_ptr<uikit::Component> tip = stage.createObject("TipBoxUI", "Main");
    // Above a panel raised to order 2 and the battle's finger guide at 5.
    tip->setSortingOrder(10);
    stage.root().addChild(tip);
    if (auto title = tip->child<uikit::TextField>("title")) title->setTextKey(std::string(msg));
    return tip;
}

void BasePanel::OnOpenGuide(uikit::Button& guideBtn) {
    uikit::Stage& stage = uikit::Stage::current();
    auto guide = std::dynamic_pointer_cast<GuidePanel>(stage.createObject("GuidePanel", "Main"));
    if (!guide) throw engine::ContentError("ui://GuidePanel/Main is not a GuidePanel");
    guide->makeFullScreen();
    guide->addRelation(stage.root(), uikit::RelationType::Size);
    stage.root().addChild(guide);
    guide->OnGuideBtn(guideBtn, "datass ");

    // The button's own rectangle is converted into the overlay's coordinates, so the overlay has
    // to be sized and on the stage first. Fractions are then cut toward zero: a width of 120.7
    // becomes 120. The frame takes its size at once and glides to its position in half a second.
    uikit::Rect r = guideBtn.transformRect({0, 0, guideBtn.width(), guideBtn.height()}, guide.get());
    std::shared_ptr<uikit::Object> window = guide->child("window");
    if (!window) throw engine::ContentError("ui://GuidePanel/Main has no child \"window\"");
    window->setSize(std::trunc(r.width), std::trunc(r.height));
    stage.tweens().moveTo(*window, std::trunc(r.x), std::trunc(r.y), 0.5f);
    guide->setSortingOrder(10);
}

// A missing pane and a missing controller give the same error. The controller belongs to the pane,
// so a kept pointer is good only as long as that pane.
uikit::Controller& BasePanel::needController(std::string_view name) const {
    uikit::Controller* c = contentPane() ? contentPane()->controller(name) : nullptr;
    if (!c)
        throw engine::ContentError("ui://" + _packageName + "/Main has no controller \"" + std::string(name) +
                                   "\"");
    return *c;
}

// Never returns, which is why need can promise its callers a node that is not null.
void BasePanel::missing(std::string_view path) const {
    throw engine::ContentError("ui://" + _packageName + "/Main has no child \"" + std::string(path) +
                               "\" of the expected kind");
}

// Null also when there is no current music deck, so callers test the result before playing a clip.
AudioSourceManager* BasePanel::audio() {
    audio::MusicDeck* deck = audio::MusicDeck::Current();
    return deck ? deck->soundManager() : nullptr;
}

void BasePanel::showReward(const std::string& event_str) {
    if (AdsManager* ads = AdsManager::Instance()) ads->GameShowReward(event_str);
}

void BasePanel::showFullscreenVideo() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowFullscreenVideo();
}

}  // namespace game
