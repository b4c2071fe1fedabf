/*
 * Shows the result of a battle, pays its reward and leads back home. OnShown stops the fight,
 * fills in the outcome and counts the battle. The plain button and the finished video meet in
 * OnAddGold, which lets the first one through, has the model pay, and calls OnBack. OnBack
 * advances the level, rebuilds the home panels and sets up a new battlefield, in that order.
 */
#include "game/ui/over_panel.h"

#include "engine/world.h"
#include "game/ads/ads_events.h"
#include "game/audio/audio_source_manager.h"
#include "game/battle/battle_stage.h"
#include "game/battle/draw_energys.h"
#include "game/battle/replay_recorder.h"
#include "game/data/data_manager.h"
#include "game/data/text_keys.h"
#include "game/rules/game_model.h"
#include "game/ui/replay_watch.h"
#include "game/ui/ui_manager.h"
#include "uikit/button.h"
#include "uikit/controller.h"
#include "uikit/text_field.h"

namespace game {

OverPanel::OverPanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager)
    : BasePanel(std::move(packageName), uiPanelTypeype, uiManager) {}

void OverPanel::OnInitPannel() {
    c_state = &needController("c_state");
    gold_txt = need<uikit::TextField>("gold_txt");
    btn_ads = need<uikit::Button>("btn_ads");
    btn_get = need<uikit::Button>("btn_get");
    btn_ads->onClick([] { showReward(AdsEvents::GameOver_get_Gold_ads); });
    btn_get->onClick([this] { OnAddGold(1); });
    world().bus().addListener(AdsEvents::GameOver_get_Gold_ads, aliveToken(), [this] { OnFinishGold(); });
    // The battle just fought, once more: nothing is paid or counted for it.
    if (auto replay = contentPane()->childByPath<uikit::Button>("btn_replay"))
        replay->onClick([this] {
            // With no battle recorded the tap does nothing.
            if (const auto& last = world().service<battle::ReplayRecorder>().lastReplay())
                world().service<ReplayWatch>().start(*last);
        });
}

rules::GameModel& OverPanel::model() const {
    return rules::GameModel::Of(world());
}

void OverPanel::OnShown() {
    if (!battle::BattleStage::Current()) return;
    rules::GameModel& m = model();
    // A result stops a fight still running (the development shortcut opens it at any time).
    m.stopFight();
    OnScaleShow();
    // Without a verdict the controller keeps the page it had.
    if (m.outcome() != rules::Verdict::None)
        c_state->setSelectedIndex(m.outcome() == rules::Verdict::Victory ? kPageVictory : kPageDefeat);
    // For display only: payResult works out the payment in the model, from the multiplier.
    add_gold = m.rewardOf(m.outcome());
    gold_txt->setText(std::to_string(add_gold));
    need<uikit::Button>("btn_totalgold")->setTitle(std::to_string(m.gold()));
    int32_t level = m.level();
    // For level 5, txt_1 to txt_3 read 4, 5 and 6. The level advances only in OnBack, so the
    // middle one is the current level. The 64-bit sum keeps the largest level plus one from
    // overflowing.
    for (int i = -1; i <= 1; ++i)
        need<uikit::Object>("txt_" + std::to_string(i + 2))->setText(std::to_string(int64_t(level) + i));
    OnTips();
    OnAddGameOver();
}

void OverPanel::OnTips() {
    int32_t tip = model().nextTip();
    need<uikit::TextField>("txt_des")->setTextKey(std::string(data::text::ResultTip),
                                                  {"@" + DataManager::TipRecord(tip).Des});
}

void OverPanel::OnAddGameOver() {
    model().countFinishedBattle();
}

void OverPanel::OnFinishGold() {
    OnAddGold(2);
}

// If the button was tapped first, a video reward arriving later finds returned_ set and adds
// nothing: the single payment stands.
void OverPanel::OnAddGold(int _number) {
    // The model pays a result once, whichever way it comes; the return happens once too.
    if (returned_) return;
    // Set before paying, so a call arriving during the payment or the return is turned away as
    // well.
    returned_ = true;
    model().payResult(_number);
    OnBack();
}

void OverPanel::OnOverState() {
    model().advanceLevel();
}

void OverPanel::OnBack() {
    // The rebuild below disposes this panel: held until the return is done.
    auto keep = shared_from_this();
    // Token and world are taken while the panel is intact; the steps after the rebuild use these
    // locals.
    std::weak_ptr<const void> token = aliveToken();
    engine::World& w = world();
    battle::BattleStage* stage = battle::BattleStage::Current();
    if (!stage) return;
    // Must come before the home panels are built, so that they read the new level.
    OnOverState();
    _uiManager->MainUIManager();
    // Cleans the drawing's list before the new scene is created.
    if (DrawEnergys* drawing = DrawEnergys::Instance()) drawing->OnCleanList();
    stage->OnCreateScene();
    if (w.bus().hasEvent(AdsEvents::GameOver_get_Gold_ads))
        w.bus().removeListener(AdsEvents::GameOver_get_Gold_ads, token);
    // Asked last, once home screen and battlefield are in place.
    if (rules::GameModel::Of(w).returnAsksForAdvert()) showFullscreenVideo();
    if (AudioSourceManager* a = audio()) a->ChangeBGM(0, 100);
    if (AudioSourceManager* a = audio()) a->ReadAudioState();
    if (AudioSourceManager* a = audio()) a->DeleteClip();
}

}  // namespace game
